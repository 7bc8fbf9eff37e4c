/*
 * Runs the owner's callback; with none assigned, nothing is drawn.
 */
#include "renderer/CustomCommand.h"

namespace brim {

void CustomCommand::execute()
{
    if (func) {
        func();
    }
}

}  // namespace brim
