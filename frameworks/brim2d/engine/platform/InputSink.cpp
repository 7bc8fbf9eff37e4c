#include "platform/InputSink.h"

namespace brim {

namespace {

// Constant-initialised: a sink installed while the program loads finds it
// ready, whatever order the loading takes.
InputSink* g_inputSink = nullptr;

}  // namespace

void InputSink::install(InputSink* sink)
{
    g_inputSink = sink;
}

InputSink* InputSink::installed()
{
    return g_inputSink;
}

}  // namespace brim
