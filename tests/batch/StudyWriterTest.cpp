/*
 * Builds studies in memory, turns them into JSON text with WriteStudy and reads them back with
 * ParseStudy, comparing both the studies and the texts. A smaller group of tests starts from
 * hand-written JSON instead and checks the fields it fills or the exact message that refuses it.
 * Answers are held as strings, so how a number is spelled is part of what must survive. The tests
 * share no state; variants with a position loop start from one helper and change their own copy.
 */
#include <gtest/gtest.h>

#include <string>

#include "batch/Study.h"
#include "batch/StudyWriter.h"

namespace keldan::batch {
namespace {

Variant PositionVariant() {
    Variant v;
    v.setup[kPosLoopOn] = 1;
    v.setup[kElasticLoadOn] = 1;
    v.params[9] = "0.0461";  // Jn
    // Mode 1 is the one the file spells "error", as the attempts test below expects in the text.
    v.position.mode = 1;
    v.position.Epos = "0.0200000";
    v.position.Vmax = "5";
    v.position.Amax = "1.0000000";
    v.position.additional = 0;
    v.position.Wcp = "3";
    return v;
}

// Each case a study as the window or a person gives it; written and read back it must be the
// same study, and written again the same bytes.
struct RoundTrip {
    const char* name;
    Study study;
};

std::vector<RoundTrip> RoundTrips() {
    std::vector<RoundTrip> cases;
    cases.push_back({"nothing answered", Study{{Variant{}}}});

    Variant relay;
    relay.setup[kCurLoopOn] = 1;
    relay.setup[kCurRegKind] = 2;
    relay.setup[kSpeedRegKind] = 0;
    relay.speedTuneName = "oscillation";
    relay.params[0] = "2.5";
    relay.params[1] = "0.0180000";  // the dialog's own form stays a text
    relay.params[17] = "1e-05";
    relay.params[16] = "-3";
    // This field goes under the key Wcs in the file: the reading test below finds "Wcs": 700 here
    // as "700".
    relay.relayBand = "700";
    relay.adjust = true;  // an adjustment dialog confirmed without a change
    relay.IntTime = "0.1000000";
    relay.method = 1;
    cases.push_back({"relay current loop, adjusted", Study{{relay}}});

    Variant pos = PositionVariant();
    cases.push_back({"position loop, one pass", Study{{pos}}});

    Variant retried = PositionVariant();
    retried.attemptsListed = true;
    TuningAnswers second;
    second.position.additional = 1;
    second.position.Mp = "1.1";
    TuningAnswers third;
    third.position.mode = 0;
    third.position.Dobr = "31.4000000";
    // The first attempt's answers stay in the variant's own fields, so this list starts at the
    // second: two entries here mean three attempts in all.
    retried.laterAttempts = {second, third};
    retried.adjust = true;
    retried.adjustments[4] = "2.0000000";
    retried.IntParam = "0.0001";
    cases.push_back({"position loop retried twice", Study{{retried}}});

    Variant listedOnce = PositionVariant();
    listedOnce.attemptsListed = true;  // a list of one attempt stays a list
    cases.push_back({"a list of one attempt", Study{{listedOnce}}});

    Variant p;
    p.setup[kSpeedTuneKind] = 1;
    p.setup[kSpeedRegKind] = 1;
    // Variant{} stands last, so a variant with no answers must still keep its place in the list
    // for the studies to compare equal.
    cases.push_back({"several variants", Study{{relay, p, retried, Variant{}}}});

    Variant limited = PositionVariant();
    limited.realismGiven = true;
    limited.realism[0] = "440";  // Ud
    limited.twoMassLoad = 1;
    // Only the flag set below tells this variant from a default Variant{}.
    Variant ideal;
    ideal.realismGiven = true;  // the group given, empty: the dialog opened and confirmed
    Variant sampled;
    sampled.realismGiven = true;
    sampled.realism[4] = "0.0002";  // Ts
    sampled.realism[5] = "4096";    // N
    sampled.realism[6] = "1e-4";    // noise
    sampled.seed = "17";
    sampled.rule = 1;
    sampled.computationDelay = 1;
    cases.push_back({"the drive as built", Study{{limited, ideal, sampled}}});
    return cases;
}

TEST(StudyWriter, WrittenStudyReadsBackAsTheSameStudyAndTheSameBytes) {
    for (const RoundTrip& c : RoundTrips()) {
        SCOPED_TRACE(c.name);
        const std::string text = WriteStudy(c.study);
        std::string error;
        const auto back = ParseStudy(text, error);
        // A failed parse leaves nothing to dereference, so this has to be an ASSERT; it also ends
        // the test, and the cases after it do not run.
        ASSERT_TRUE(back) << error << "\n" << text;
        EXPECT_TRUE(*back == c.study) << text;
        // Compares the spelling and layout of the text too, which equal studies alone would not
        // show.
        EXPECT_EQ(WriteStudy(*back), text);
    }
}

// Answers a JSON number does not give back as typed stay texts; the rest are numbers.
TEST(StudyWriter, TypedTextsThatANumberWouldChangeStayTexts) {
    Variant v;
    v.params[0] = "2.5";
    v.params[1] = "0.0180000";
    // This is the spelling a number comes back with, so it may be written as one; "1e-5" below has
    // the same value but would return as "1e-05", and so must stay a text.
    v.params[2] = "1e-05";
    v.params[3] = "1e-5";
    v.params[4] = "-0";  // the integer 0 would read back as "0"
    v.params[5] = "0.0";
    v.params[6] = "123456789012345678";  // a whole number past a double's 17 digits
    v.params[7] = "-12";
    const std::string text = WriteStudy(Study{{v}});
    // The quotes tell the two forms apart: a digit or a minus sign right after the colon is a JSON
    // number, a quote a text. The keys also pin the order of params, from index 0 for Ra to 7 for
    // Kc.
    EXPECT_NE(text.find("\"Ra\": 2.5,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Te\": \"0.0180000\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Km\": 1e-05"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Kw\": \"1e-5\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Ky\": \"-0\","), std::string::npos) << text;
    EXPECT_NE(text.find("\"Ty\": \"0.0\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Kt\": \"123456789012345678\""), std::string::npos) << text;
    // The line break in place of a comma requires Kc, the last parameter set, to close its group;
    // the empty ones after it are not written.
    EXPECT_NE(text.find("\"Kc\": -12\n"), std::string::npos) << text;
    std::string error;
    const auto back = ParseStudy(text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_TRUE(back->variants[0] == v);
}

TEST(StudyWriter, AttemptsAreWrittenAsTheTuningsList) {
    Variant v = PositionVariant();
    v.attemptsListed = true;
    TuningAnswers second;
    second.position.Wcp = "5";
    v.laterAttempts = {second};
    const std::string text = WriteStudy(Study{{v}});
    // The first entry comes from the variant's own position answers, and the match includes the
    // indentation, so a change of layout fails here.
    EXPECT_NE(text.find("\"tuning\": {\n    \"attempts\": [\n      {\n        \"mode\": \"error\""),
              std::string::npos)
        << text;
    // The second attempt holds its single answer and nothing else: unanswered fields are left out,
    // and the bracket right after it shows that no third entry follows.
    EXPECT_NE(text.find("{\n        \"Wcp\": 5\n      }\n    ]"), std::string::npos) << text;
}

// Files people write: the list of attempts in a single study and in a list of variants.
TEST(StudyFile, TuningAttemptsAreReadInTheirOrder) {
    std::string error;
    const auto one = ParseStudy(
        R"({"tuning": {"attempts": [{"Wcs": 700, "mode": "quality", "Dobr": 250},
                                   {"Dobr": 31.4}, {"mode": "error", "Epos": "0.02"}]}})",
        error);
    ASSERT_TRUE(one) << error;
    const Variant& v = one->variants[0];
    EXPECT_TRUE(v.attemptsListed);
    // The first attempt lands in the variant itself, and a JSON number becomes its text: 700 is
    // "700".
    EXPECT_EQ(v.relayBand, "700");
    EXPECT_EQ(v.position.Dobr, "250");
    ASSERT_EQ(v.laterAttempts.size(), 2u);
    EXPECT_EQ(v.laterAttempts[0].position.Dobr, "31.4");
    EXPECT_FALSE(v.laterAttempts[0].position.mode);
    EXPECT_EQ(v.laterAttempts[1].position.mode, 1);
    EXPECT_EQ(v.laterAttempts[1].position.Epos, "0.02");
    // Attempts count from 0 with the variant's own as 0, so three of them take 0 to 2 and 3 is the
    // first past the end.
    EXPECT_FALSE(v.tuningAttempt(3));

    const auto list = ParseStudy(
        R"([{}, {"tuning": {"attempts": [{"Mp": 1.1}, {"Mp": 1.3}]}, "params": {"Ra": 1}}])",
        error);
    ASSERT_TRUE(list) << error;
    ASSERT_EQ(list->variants.size(), 2u);
    // A variant without a tuning group must not pick up the list flag from its neighbour.
    EXPECT_FALSE(list->variants[0].attemptsListed);
    EXPECT_EQ(list->variants[1].position.Mp, "1.1");
    ASSERT_EQ(list->variants[1].laterAttempts.size(), 1u);
    EXPECT_EQ(list->variants[1].laterAttempts[0].position.Mp, "1.3");
    EXPECT_EQ(list->variants[1].params[0], "1");
}

// Messages are compared whole, so any rewording in the parser must be repeated here. Positions in
// them count from 1: in [{}, 5] the faulty entry is attempts[2], and the second variant of a list
// is named as 2. A lone study gets no variant prefix, and a repeated key is reported without its
// attempt's number.
TEST(StudyFile, FaultyAttemptsAreFaultsOfTheFile) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"tuning": {"attempts": {}}})",
         "tuning.attempts: значение должно быть непустым списком объектов с ответами."},
        {R"({"tuning": {"attempts": []}})",
         "tuning.attempts: значение должно быть непустым списком объектов с ответами."},
        {R"({"tuning": {"Mp": 1.1, "attempts": [{}]}})",
         "tuning: ответы задаются либо ключами группы, либо списком attempts, не тем и другим "
         "вместе."},
        {R"({"tuning": {"attempts": [{}, 5]}})",
         "tuning.attempts[2]: группа должна быть объектом."},
        {R"({"tuning": {"attempts": [{"Kpp": 1}]}})", "неизвестный ключ tuning.attempts[1].Kpp."},
        {R"([{}, {"tuning": {"attempts": [{"Mp": 1.1, "Mp": 1.2}]}}])",
         "вариант 2: ключ tuning.attempts.Mp повторяется."},
        {R"({"tuning": {"attempts": [{"Mp": [1.1]}]}})",
         "tuning.attempts[1].Mp: значение должно быть числом."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared inside the loop, so a message left by the previous case cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(ParseStudy(c.text, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace keldan::batch
