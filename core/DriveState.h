#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace keldan {

// Every stored real of the drive is single precision: the program's figures are reproducible to
// the last printed digit only when each formula is evaluated in double from these floats and
// rounded once, when it is stored.

// The eighteen entered drive parameters, then the four derived from them.
struct DriveParams {
    float Ra = 2.53f;        // armature resistance, Ohm
    float Te = 0.0173f;      // electrical time constant of the armature circuit, s
    float Km = 1.86f;        // torque constant, N*m/A
    float Kw = 1.86f;        // back-EMF constant, V*s/rad (made equal to Km at start-up)
    float Ky = 38.9f;        // gain of the power converter
    float Ty = 0.0004f;      // time constant of the power converter, s
    float Kt = 0.188f;       // current feedback gain, V/A
    float Kc = 0.048f;       // speed feedback gain, V*s/rad
    float Jd = 0.014f;       // inertia of the motor, kg*m^2
    float Jn = 0.0461f;      // inertia of the load referred to the motor shaft, kg*m^2
    float Upc = 10.0f;       // speed reference (with a position loop the speed limit), rad/s
    float Upp = 0.1f;        // position reference, rad
    float Ired = 5.0f;       // gear ratio between motor shaft and load
    float Cn = 488.0f;       // stiffness of the elastic coupling, N*m/rad
    float Xn = 0.975f;       // damping of the mechanical transmission, N*m*s/rad
    float Upt = 10.0f;       // current limit, A
    float Mv = 70.0f;        // external load torque, N*m
    float Msk = 2.0f;        // oscillation index of the speed loop
    float J = 0.0601f;       // Jd + Jn
    float Tm = 0.04395104f;  // J*Ra/(Km*Kw), s
    float UpcKc = 0.48f;     // Upc*Kc, V
    float UptKt = 1.88f;     // Upt*Kt, V
};

// How a sampled regulator's integral is discretised: the trapezoid (Tustin) rule, or the forward
// (Euler) rule that drive firmware commonly runs.
enum class DiscretisationRule : std::uint8_t { Tustin, Forward };

// What the drive as it is built adds to the ideal model. Every option is off by default, and
// off is 0: a drive without them runs the ideal model's very equations.
struct RealismOptions {
    float Ud = 0;  // the converter's output limit, +-Ud on Ua, V; 0: unlimited
    // With an elastic load, the physical two-mass system: the motor carries Jd alone and the
    // load Jn through the coupling. Off: the motor carries J = Jd + Jn and the coupling adds Jn.
    bool twoMassLoad = false;
    // Friction: viscous on the motor (Bd) and, with an elastic load, on the load (Bn), in
    // N*m*s/rad; Coulomb on the motor (Mc, N*m), smoothed over kCoulombVelocityScale.
    float Bd = 0, Bn = 0, Mc = 0;
    // A digital controller: every regulator sampled every Ts seconds (0: continuous), its output
    // held between samples, and, with the delay, applied one period after its sample.
    float Ts = 0;
    bool computationDelay = false;
    DiscretisationRule rule = DiscretisationRule::Tustin;
    // An encoder on the motor shaft: the angle the regulators read is quantised to N lines a
    // revolution (0: the exact angle), the speed is its difference over Ts, and the angle carries
    // a measurement noise of RMS `noise` rad drawn from `seed` (0: none).
    float N = 0;
    float noise = 0;
    std::uint32_t seed = 1;
    bool operator==(const RealismOptions&) const = default;
};

// The Coulomb friction torque is Mc*tanh(w/scale): a smooth sign, so that the model stays an
// ordinary differential equation the schemes can step through zero speed. Below this speed the
// friction acts as a viscous one of Mc/scale.
inline constexpr float kCoulombVelocityScale = 0.01f;  // rad/s

// Regulator kinds as the setup dialog's lists index them.
inline constexpr std::int16_t kPI = 0;
inline constexpr std::int16_t kP = 1;
inline constexpr std::int16_t kRelay = 2;  // current regulator only

// The loop configuration; all off and zero until the setup command applies its defaults.
struct LoopConfig {
    bool PosLoopOn = false;
    bool CurLoopOn = false;
    bool ExtTorqueOn = false;
    bool ElasticLoadOn = false;
    std::int16_t CurRegKind = 0;     // 0 PI, 1 P, 2 relay
    std::int16_t SpeedRegKind = 0;   // 0 PI, 1 P
    std::int16_t SpeedTuneKind = 0;  // index in the setup dialog's tuning list
    bool CurLimitOn = false;
    bool SpeedLimitOn = false;
    std::int16_t PosRegKind = 0;  // decided by the position design: 0 PI, 1 P
};

// Regulator coefficients. The simulation reads only the gains and the integral coefficients
// Inv* (1/T for a PI regulator, 0 for a P one); whoever writes a time constant writes its
// coefficient too.
struct RegulatorSettings {
    float Kpt = 0, Tt = 0;
    float Kpc = 0, Tc = 0;
    float Kpp = 0, Tp = 0;
    float InvTt = 0, InvTc = 0, InvTp = 0;
};

struct PositionDesign {
    float Wcs = 628.0f;  // speed-loop crossover; with a relay current regulator the entered band
    float Dobr = 31.4f;  // quality factor (velocity gain) of the position loop, 1/s
    float Epos = 0.02f;  // allowed dynamic error, rad
    float Vmax = 1.0f;   // maximum speed, rad/s
    float Amax = 1.0f;   // maximum acceleration, rad/s^2
    float Wcp = 31.4f;   // crossover of the position loop, rad/s
    float Mp = 1.1f;     // oscillation index of the position loop
    float Wn = 0.0f;     // natural frequency of the elastic load, rad/s
};

struct IntegrationSettings {
    float IntTime = 0.05f;  // simulated span, s
    float IntParam = 3.0f;  // steps per governing time constant
};

// Open-loop gains found by the tuning and handed from one loop's design to the next.
struct TuningGains {
    float CurLoopGain = 0;
    float CurLoopGainTm = 0;
    float SpeedLoopGain = 0;
    float PosLoopGain = 0;
};

// One sampled instant of the transient.
struct ResultRow {
    float w = 0;        // motor speed, rad/s
    float Ia = 0;       // armature current, A
    float Ua = 0;       // armature voltage, V
    float Urt = 0;      // current-regulator input, V
    float Urs = 0;      // speed-regulator input, V
    float phi = 0;      // shaft angle, rad
    float wLoad = 0;    // load speed, rad/s
    float phiLoad = 0;  // load angle, rad
    float t = 0;        // time, s

    // Columns 0..8 in the order above.
    float column(int c) const;
    float& column(int c);
};

inline constexpr int kResultRows = 100;
inline constexpr int kResultColumns = 9;
inline constexpr int kTimeColumn = 8;
using ResultTable = std::array<ResultRow, kResultRows>;

// A result variable is its position in the results and graphs menus.
inline constexpr int kResultVarCount = 8;

struct ResultVarInfo {
    int column;
    std::string_view menuText;
    std::string_view shortName;  // heading of the results table's value column
    std::string_view fullName;   // title of the results table and of the graph
};

// Defined for 0 <= v < kResultVarCount.
const ResultVarInfo& ResultVar(int v);
int ResultVarColumn(int v);

// The drive as the person describes it: the parameters dialog writes the parameters, the setup
// dialog the configuration (all of it but PosRegKind, which the position design decides).
struct DriveDescription {
    DriveParams params;
    RealismOptions realism;
    LoopConfig config;
};

// What the tuning computed from the description, and the adjustment dialog changed by hand.
struct DriveTuning {
    RegulatorSettings regs;
    PositionDesign design;
    TuningGains gains;
};

// The integration run: the settings its dialog stores, and the table the run fills.
struct DriveRun {
    IntegrationSettings integration;
    ResultTable table{};
};

// What the graph view shows, kept by the shell: the graph items choose the variable, the results
// table marks its selected row while it is open.
struct GraphSelection {
    std::int16_t PlotVar = -1;  // the variable the graph shows, -1 none
    std::int16_t MarkRow = -1;  // the results table's row marked in the graph, -1 none
};

// The drive of one session: its description, its tuning and its run. A function takes the parts
// it reads as const& and those it writes as &; the shell's working state is not part of it.
struct DriveState : DriveDescription, DriveTuning, DriveRun {};

// The state a run of the program starts from: the defaults, Kw := Km, then the derived values.
DriveState MakeStartupState();

// Recomputes J, Tm, UpcKc and UptKt, in that order, each rounded when stored.
void UpdateDerivedQuantities(DriveParams& p);

}  // namespace keldan
