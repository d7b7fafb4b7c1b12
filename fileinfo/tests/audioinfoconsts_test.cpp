// The texts of the audio columns: channels, bit rate, sample rate and track number.
#include "fileinfo/KVLAudioInfoConsts.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    TEST(AudioInfoConsts, ChannelsNameEveryLayoutAndNothingElse)
    {
        EXPECT_EQ(AudioChannelsToText(aicMono), "Mono");
        EXPECT_EQ(AudioChannelsToText(aicStereo), "Stereo");
        EXPECT_EQ(AudioChannelsToText(aicMultiChannel), "MultiChannel");
        EXPECT_EQ(AudioChannelsToText(aicUnknown), "Unknown");
        // Values outside the four layouts, above or below, give empty text.
        EXPECT_EQ(AudioChannelsToText(static_cast<TAudioInfoChannels>(4)), "");
        EXPECT_EQ(AudioChannelsToText(static_cast<TAudioInfoChannels>(-1)), "");
    }

    TEST(AudioInfoConsts, RatesAreDecimalWithOptionalUnit)
    {
        // The flag adds the unit after a blank, and negative numbers are written as they are.
        EXPECT_EQ(AudioBitRateToText(128, true), "128 kb/s");
        EXPECT_EQ(AudioBitRateToText(128, false), "128");
        EXPECT_EQ(AudioBitRateToText(-1, false), "-1");
        EXPECT_EQ(AudioSampleRateToText(44100, false), "44100");
        EXPECT_EQ(AudioSampleRateToText(44100, true), "44100 Hz");
    }

    TEST(AudioInfoConsts, TrackTakesItsFirstDigitsOnlyWhenAsked)
    {
        struct TCase
        {
            const char* track;
            bool onlyNumber;
            const char* expected;
        };
        // With the flag set, the first run of digits is kept with its leading zeros. "A1" gives
        // "1", and a track with no digits, such as "Side B", gives empty text.
        const TCase cases[] = {
            { "", true, "" },
            { "07/10", true, "07" },
            { "3/12", true, "3" },
            { "A1", true, "1" },
            { "Side B", true, "" },
            { "07/10", false, "07/10" },
            { "", false, "" },
        };
        // The track and the flag are streamed into the failure message so that a failing case can
        // be named.
        for (const TCase& c : cases)
            EXPECT_EQ(AudioTrackToText(c.track, c.onlyNumber), c.expected) << c.track << " " << c.onlyNumber;
    }

} // namespace
} // namespace rs
