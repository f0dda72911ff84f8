/*
 * Checks the conversions that need no running bridge: hardware figures to a device year, store
 * details to and from JSON, wire text to messages and back, and bytes to base64. Most of the tests
 * walk a table or a short list of inputs chosen at the limits where the result changes, and the
 * readers are given malformed input that they must refuse.
 */
#include "native/DeviceYear.h"
#include "native/MarketInfo.h"
#include "native/NativeJson.h"
#include "native/NativeWire.h"

#include <gtest/gtest.h>

namespace grove {
namespace {

using Y = DeviceYear::Class;

TEST(DeviceYearTest, ClassFromMemoryCoresAndClock) {
    struct Case {
        int m, c, f;
        Y expected;
    };
    // Neighbouring rows mark the limits: at 1024 MB and two cores, 1599 MHz gives 2011 and 1600
    // gives 2012. A clock of 0 counts as unknown and not as slow, so it gives 2012 there too.
    // Without a memory figure, cores and clock decide: two cores alone give 2011, and 2100 MHz
    // raises that only to 2012.
    const Case table[] = {
        {768, 1, 0, Y::Y_2009},     {768, 2, 0, Y::Y_2010},     {769, 4, 1500, Y::Y_2012},  {1024, 2, 1599, Y::Y_2011},
        {1024, 2, 1600, Y::Y_2012}, {1024, 2, 0, Y::Y_2012},    {1024, 3, 1000, Y::Y_2012}, {1536, 2, 1799, Y::Y_2012},
        {1536, 2, 1800, Y::Y_2013}, {1536, 2, 0, Y::Y_2013},    {2048, 1, 1, Y::Y_2013},    {3072, 8, 3000, Y::Y_2014},
        {4096, 8, 2400, Y::Y_2015}, {4097, 8, 2400, Y::Y_2016}, {8000, 8, 0, Y::Y_2016},    {0, 2, 0, Y::Y_2011},
        {0, 0, 0, Y::Unknown},      {-1, 2, 2100, Y::Y_2012},   {0, 1, 2100, Y::Y_2011},    {0, 0, -5, Y::Y_2008},
    };
    for (const auto& c : table)
        EXPECT_EQ(DeviceYear::compute(c.m, c.c, c.f), c.expected)
            << c.m << " MB, " << c.c << " cores, " << c.f << " MHz";
}

TEST(DeviceYearTest, StepFunctionsAndOnceOnlyResult) {
    EXPECT_EQ(DeviceYear::getClockSpeedYear(0), Y::Unknown);
    EXPECT_EQ(DeviceYear::getClockSpeedYear(528), Y::Y_2008);
    EXPECT_EQ(DeviceYear::getClockSpeedYear(620), Y::Y_2009);
    EXPECT_EQ(DeviceYear::getClockSpeedYear(1020), Y::Y_2010);
    EXPECT_EQ(DeviceYear::getClockSpeedYear(1220), Y::Y_2011);
    EXPECT_EQ(DeviceYear::getClockSpeedYear(1520), Y::Y_2012);
    // The upper limit belongs to the lower year: 2020 is still 2013, and 2021 starts 2014.
    EXPECT_EQ(DeviceYear::getClockSpeedYear(2020), Y::Y_2013);
    EXPECT_EQ(DeviceYear::getClockSpeedYear(2021), Y::Y_2014);
    EXPECT_EQ(DeviceYear::getNumCoresYear(3), Y::Y_2011);
    EXPECT_EQ(DeviceYear::getNumCoresYear(4), Y::Y_2012);
    EXPECT_EQ(DeviceYear::get(), DeviceYear::get());
}

TEST(MarketInfoTest, ExportWritesOnlyPresentTexts) {
    EXPECT_EQ(MarketInfo(MarketInfo::STORE_PLAY, "a.b").exported(), (Json{{"mt", 2}, {"mp", "a.b"}}));
    const MarketInfo full(MarketInfo::STORE_APPLE, "app://", "id", std::nullopt, "other");
    EXPECT_EQ(full.exported(), (Json{{"mt", 1}, {"mp", "app://"}, {"mi", "id"}, {"mo", "other"}}));
    // The detour through dump and parse shows that the exported text alone restores an equal
    // object, including the text that was absent.
    EXPECT_EQ(MarketInfo(Json::parse(full.exported().dump())), full);
    // The store number is required and must be an integer, so a missing "mt" and 2.5 are both
    // refused.
    EXPECT_ANY_THROW(MarketInfo(Json{{"mp", "x"}}));
    EXPECT_ANY_THROW(MarketInfo(Json{{"mt", 2.5}}));
}

TEST(NativeWireTest, RepliesAreReadStrictly) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The integers must fit 32 bits signed: 2147483647 passes and 2147483648 does not. "d" has to
    // be present and be null or an object; arrays and texts are refused.
    const Case table[] = {
        {R"({"co":1,"c":23,"r":5,"a1":1,"a2":0,"d":null})", true},
        {R"({"co":1,"c":23,"r":5,"a1":-1,"a2":2147483647,"d":{"k":[1,2]}})", true},
        {R"({"co":1,"c":23,"r":5,"a1":1,"a2":0})", false},           // "d" missing
        {R"({"co":1,"c":3.0,"r":5,"a1":1,"a2":0,"d":null})", false}, // fraction form
        {R"({"co":1,"c":1e1,"r":5,"a1":1,"a2":0,"d":null})", false}, // exponent form
        {R"({"co":1,"c":23,"r":5,"a1":2147483648,"a2":0,"d":null})", false},
        {R"({"co":1,"c":23,"r":5,"a1":-2147483649,"a2":0,"d":null})", false},
        {R"({"co":"1","c":23,"r":5,"a1":1,"a2":0,"d":null})", false},
        {R"({"co":1,"c":23,"r":5,"a1":1,"a2":0,"d":[1]})", false},
        {R"({"co":1,"c":23,"r":5,"a1":1,"a2":0,"d":"x"})", false},
        {R"([1,23,5,1,0,null])", false},
        {R"({"co":1,)", false},
        {"", false},
    };
    for (const auto& c : table) {
        std::string error;
        EXPECT_EQ(NativeWire::parseReply(c.text, error).has_value(), c.ok) << c.text << " -> " << error;
    }
    std::string error;
    // The payload is copied on its way to the component: a deep one would overflow the stack there.
    const std::string deep = R"({"co":1,"c":23,"r":5,"a1":1,"a2":0,"d":{"k":)" + std::string(100000, '[') +
                             std::string(100000, ']') + "}}";
    EXPECT_FALSE(NativeWire::parseReply(deep, error));
    // The question marks stand where the ids would be: the depth check refuses the text before
    // they are known.
    EXPECT_EQ(error, "component ?, command ?, request ?: JSON nested deeper than 256 levels");
    auto m = NativeWire::parseReply(R"({"co":1,"c":23,"r":5,"a1":-1,"a2":2147483647,"d":{"k":7}})", error);
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, (NativeMessage{1, 23, 5, -1, 2147483647, Json{{"k", 7}}}));
    EXPECT_EQ(NativeWire::encodeData(Json()), std::nullopt);
    // \xC3 opens a two-byte UTF-8 sequence, but a space follows, so the text is invalid. A strict
    // JSON writer would throw on it.
    EXPECT_NO_THROW(NativeWire::encodeData(Json{{"n", "bad \xC3 name"}})) << "outside texts never break a send";
    EXPECT_EQ(NativeWire::encodeData(Json{{"s", 5000000000LL}, {"b", true}}), R"({"b":true,"s":5000000000})");
}

TEST(NativeJsonTest, Base64RoundTripAndStrictness) {
    // Lengths 0 to 3 cover each padding case: none, two signs, one sign and none again.
    for (const Bytes& b : {Bytes{}, Bytes{1}, Bytes{1, 2}, Bytes{1, 2, 3}, Bytes{0xFF, 0, 0x80, 7}})
        EXPECT_EQ(base64Decode(base64Encode(b)), b);
    EXPECT_EQ(base64Encode(Bytes{'h', 'i'}), "aGk=");
    // In turn: padding missing, padding in the middle, a character outside the alphabet, and data
    // after the padding.
    for (const char* bad : {"aGk", "a=k=", "aG!=", "aGk=aGk="})
        EXPECT_ANY_THROW(base64Decode(bad)) << bad;
}

} // namespace
} // namespace grove
