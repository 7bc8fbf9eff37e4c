#include "ConsoleCustomCommand.h"

#include "director/Director.h"
#include "director/Scheduler.h"

namespace runtime {

brim::Console::Command ConsoleCustomCommand::record()
{
    // The scheduler is found here, on the main thread: the console thread
    // only queues to it.
    _scheduler = brim::Director::getInstance()->getScheduler();
    return brim::Console::Command{kName, kHelp,
                                  [this](int fd, const std::string& args) { handleSendRequest(fd, args); }};
}

bool ConsoleCustomCommand::install(brim::Console* console, int port)
{
    console->addCommand(record());
    return console->listenOnTCP(port);
}

void ConsoleCustomCommand::handleSendRequest(int fd, const std::string& args)
{
    _scheduler->runInMainThread([this, fd, request = args] {
        const std::string answer = runDebugCommand(request, _host);
        if (!answer.empty()) {
            brim::Console::sendRaw(fd, answer);
        }
    });
}

}  // namespace runtime
