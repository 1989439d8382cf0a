#include "support/ReportFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "commands/IntegrationCommand.h"
#include "commands/RegulatorTuning.h"
#include "commands/RelayDialog.h"
#include "commands/SetupDialog.h"
#include "commands/WorkingState.h"
#include "core/IntegrationRun.h"
#include "support/ScriptedConversation.h"

namespace keldan::testing {
namespace {

// Setup as the first setup command leaves it, then `configure`, then the tuning with every
// question answered Yes and the relay band typed in when it is asked for.
DriveState Tuned(void (*configure)(DriveState&)) {
    DriveState s = MakeStartupState();
    ShellWorkingState working;
    ApplySetupDefaults(s.config);
    configure(s);
    ScriptedConversation talk;
    talk.yes();
    if (s.config.CurRegKind == kRelay && s.config.CurLoopOn) talk.ok({{kRelayBandField, "500"}});
    EXPECT_EQ(TuneRegulators(s, s, working.Choice, talk), 1);
    EXPECT_TRUE(talk.scriptDone());
    return s;
}

DriveState Patterned(DriveState s) {
    FillPatternTable(s.table);
    return s;
}

// The position design's outcome is set by hand: these sections test how settings are written,
// not how the design finds them.
void SetPositionRegulator(DriveState& s, std::int16_t kind, float Kpp, float Tp) {
    s.config.PosLoopOn = true;
    s.config.PosRegKind = kind;
    s.regs.Kpp = Kpp;
    s.regs.Tp = Tp;
    s.regs.InvTp = kind == kPI ? static_cast<float>(1.0 / Tp) : 0.0f;
}

DriveState Startup() {
    return Patterned(Tuned([](DriveState&) {}));
}

DriveState StartupIntegrated() {
    DriveState s = Tuned([](DriveState&) {});
    ShellWorkingState working;
    ScriptedConversation talk;
    talk.ok();
    EXPECT_EQ(RunIntegration(s, s, s, working.Choice, talk), 1);
    return s;
}

DriveState NoCurrentLoopPSpeed() {
    return Patterned(Tuned([](DriveState& s) {
        s.config.CurLoopOn = false;
        s.config.SpeedRegKind = kP;
        s.config.SpeedTuneKind = 0;
        s.params.Kt = 0;  // as the parameters dialog leaves it without a current loop
    }));
}

DriveState RelayElasticNoPosition() {
    return Patterned(Tuned([](DriveState& s) {
        s.config.CurRegKind = kRelay;
        s.config.SpeedRegKind = kPI;
        s.config.SpeedTuneKind = 0;
        s.config.CurLimitOn = true;
        s.config.ElasticLoadOn = true;
    }));
}

DriveState PCurrentRigidNoPosition() {
    return Patterned(Tuned([](DriveState& s) {
        s.config.CurRegKind = kP;
        s.config.SpeedRegKind = kPI;
        s.config.SpeedTuneKind = 0;
        s.config.CurLimitOn = true;
    }));
}

DriveState ElasticPIPosition() {
    DriveState s = Tuned([](DriveState& s) {
        s.config.ElasticLoadOn = true;
        s.config.SpeedTuneKind = 0;
        s.config.SpeedLimitOn = true;
    });
    SetPositionRegulator(s, kPI, 0.355978f, 0.0318471f);
    return Patterned(s);
}

DriveState TorqueOffPPosition() {
    DriveState s = Tuned([](DriveState& s) {
        s.config.ExtTorqueOn = false;
        s.params.Mv = 0;  // as the parameters dialog leaves it without external torque
        s.config.SpeedRegKind = kP;
        s.config.SpeedTuneKind = 0;
    });
    SetPositionRegulator(s, kP, 31.4f, 0.0f);
    return Patterned(s);
}

}  // namespace

const std::vector<ReportFixture>& ReportFixtures() {
    static const std::vector<ReportFixture> all = {
        {"startup", Startup},
        {"startup_integrated", StartupIntegrated},
        {"no_current_loop_p_speed", NoCurrentLoopPSpeed},
        {"relay_elastic_no_position", RelayElasticNoPosition},
        {"p_current_rigid_no_position", PCurrentRigidNoPosition},
        {"elastic_pi_position", ElasticPIPosition},
        {"torque_off_p_position", TorqueOffPPosition},
    };
    return all;
}

void FillPatternTable(ResultTable& table) {
    static constexpr double kScale[] = {1e-7, 1e-4, 0.01, 1.0, 100.0, 1e4, 1e6};
    for (int r = 0; r < kResultRows; ++r) {
        ResultRow& row = table[r];
        for (int c = 0; c < kTimeColumn; ++c) {
            const double base = ((r * 37 + c * 53) % 199 - 99) / 7.0;
            row.column(c) = static_cast<float>(base * kScale[(r + c) % 7]);
        }
        row.t = static_cast<float>(r * 0.0005);
    }
}

std::string ReadFixture(const std::string& name) {
    // ctest names the source tree; run by hand, the binary finds it next to this file.
    const char* root = std::getenv("KELDAN_SOURCE_DIR");
    const std::filesystem::path dir =
        root != nullptr ? std::filesystem::path(root) / "tests" / "report"
                        : std::filesystem::path(__FILE__).parent_path().parent_path() / "report";
    const std::filesystem::path path = dir / "fixtures" / (name + ".res");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace keldan::testing
