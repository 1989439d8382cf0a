// The batch runner answers a dialog through the same check as the window's OK: a value typed
// later than the file's own check (a sweep's point) that no field takes stores nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "batch/StudyConversation.h"
#include "commands/FormCheck.h"
#include "commands/ParamsDialog.h"
#include "commands/SetupDialog.h"
#include "core/ParamLabels.h"

namespace keldan::batch {
namespace {

int TabIndex(const ParamLabel& p) {
    for (int i = 0; i < kParamCount; ++i)
        if (kParamsInTabOrder[i] == &p) return i;
    return -1;
}

TEST(StudyConversation, AValueNoFieldTakesCancelsTheDialogWithTheWindowsWarning) {
    DriveState s = MakeStartupState();
    ApplySetupDefaults(s.config);
    const DriveParams before = s.params;
    Variant v;
    v.params[TabIndex(param::Ra)] = "3";
    v.params[TabIndex(param::Msk)] = "-2.6666666666666667e-46";  // rounds to 0
    std::ostringstream out;
    StudyConversation talk(v, out, /*quiet=*/false);
    EXPECT_EQ(RunParamsCommand(s, talk), 0);
    EXPECT_EQ(std::memcmp(&s.params, &before, sizeof before), 0);
    const std::string msk(param::Msk.name());
    const std::string expected = "Поле '" + msk + "': текст '-2.6666666666666667e-46' не принят: " +
                                 std::string(RefusalReason(FieldRefusal::Underflow)) + ".\n";
    EXPECT_EQ(talk.reason().rfind(expected, 0), 0u) << talk.reason();
    EXPECT_NE(out.str().find("[Внимание]\nПоле '" + msk + "'"), std::string::npos) << out.str();

    v.params[TabIndex(param::Msk)] = "1,2";
    StudyConversation mended(v, out, /*quiet=*/true);
    EXPECT_EQ(RunParamsCommand(s, mended), 1);
    EXPECT_EQ(s.params.Ra, 3.0f);
    EXPECT_EQ(s.params.Msk, 1.2f);
}

}  // namespace
}  // namespace keldan::batch
