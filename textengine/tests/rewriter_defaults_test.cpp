// The converter's defaults that follow the user's number format: the CSV field separator. The
// format is set by the test, so both conventions run whatever locale the machine has.
#include "textengine/KVLRewriterObjects.h"

#include "platform/FormatSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace rs {
namespace {

    // Sets a number format for one test and puts the one in force back afterwards.
    class RewriterDefaultsTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_saved = DefaultFormatSettings(); }
        void TearDown() override { SetDefaultFormatSettings(m_saved); }

    private:
        TFormatSettings m_saved;
    };

    TEST_F(RewriterDefaultsTest, SeparatesCsvFieldsWithSemicolonsExactlyWhereDecimalsTakeAComma)
    {
        struct TCase
        {
            const char* decimalSeparator;
            const char* thousandSeparator;
            const char* fieldSeparator;
        };
        const TCase cases[] = {
            { ",", ".", ";" }, // German, Spanish, French ...
            { ",", "\xE2\x80\xAF", ";" }, // a narrow no-break space between thousands
            { ".", ",", "," }, // English
            { ".", "'", "," }, // Swiss German
            { "\xD9\xAB", "\xD9\xAC", "," }, // the Arabic decimal separator is no comma
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.decimalSeparator);
            SetDefaultFormatSettings({ c.decimalSeparator, c.thousandSeparator });
            const TRewriterObj r;
            EXPECT_EQ(r.CSVSeparatorFieldsRead, c.fieldSeparator);
            EXPECT_EQ(r.CSVSeparatorFieldsWrite, c.fieldSeparator);
        }
    }

    TEST_F(RewriterDefaultsTest, KeepsTheSeparatorItWasMadeWithWhenTheFormatChanges)
    {
        SetDefaultFormatSettings({ ",", "." });
        const TRewriterObj r;
        SetDefaultFormatSettings({ ".", "," });
        EXPECT_EQ(r.CSVSeparatorFieldsRead, ";");
        EXPECT_EQ(r.CSVSeparatorFieldsWrite, ";");
        EXPECT_EQ(TRewriterObj().CSVSeparatorFieldsRead, ",");
    }

} // namespace
} // namespace rs
