// The script error sink: reports are accepted and dropped, so play never stops for them.
#include "script/script_error.h"

namespace script {

void ReportScriptError(int kind, std::string_view text) {
  (void)kind;
  (void)text;
}

}  // namespace script
