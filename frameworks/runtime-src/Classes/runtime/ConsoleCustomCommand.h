#pragma once
// "sendrequest" on the debug console: the development tool's JSON
// requests arrive on the console's thread and run on the main thread.

#include "DebugCommands.h"
#include "director/Console.h"

#include <string>

namespace brim {
class Scheduler;
}

namespace runtime {

class ConsoleCustomCommand {
public:
    static constexpr const char* kName = "sendrequest";
    static constexpr const char* kHelp = "send command to runtime.Args[json format]";

    explicit ConsoleCustomCommand(DebugHost host) : _host(std::move(host)) {}

    // Adds the command to the console and starts it listening on the port
    // (127.0.0.1 unless the console's setting names another address); the
    // listen result. The command stays added either way.
    bool install(brim::Console* console, int port);

    // The console's record of "sendrequest", bound to this object.
    brim::Console::Command record();

    // The console's callback: queues the request to the main thread. Only
    // after record().
    void handleSendRequest(int fd, const std::string& args);

    const DebugHost& host() const { return _host; }

private:
    DebugHost _host;
    brim::Scheduler* _scheduler = nullptr;
};

}  // namespace runtime
