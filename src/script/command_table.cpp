// The table through which the interpreter reaches the command work of the units above it.
#include "script/command_handlers.h"

namespace script {

AnsiString TextAsWritten(const AnsiString& text) { return text; }

CommandTable Commands;

}  // namespace script
