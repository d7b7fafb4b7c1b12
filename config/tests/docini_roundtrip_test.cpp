// Property test: whatever a value holds (random UTF-8, stray bytes, backslashes, CR, LF and the
// characters that mean something in an INI file), it comes back unchanged after a save and a reload,
// and so do 2-D tables with empty rows. The generator is seeded, so a failure repeats.
#include "config/KVLDocINI.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <random>

namespace rs {
namespace {

    using rs::testing::TTempFolder;

    class TValueGenerator
    {
    public:
        explicit TValueGenerator(uint32_t seed)
            : m_random(seed)
        { }

        std::string Value()
        {
            static const char* const kPieces[] = { "\\", "\r", "\n", "\r\n", "=", "[", "]", ";", "#", " ", "r", "n",
                "~", "\\r", "\\n", "\\\\", "\\~", "|", "a" };
            std::string value;
            const int length = Between(0, 24);
            for (int i = 0; i < length; ++i) {
                switch (Between(0, 3)) {
                case 0:
                    value += kPieces[Between(0, std::size(kPieces) - 1)];
                    break;
                case 1:
                    value += CodePoint();
                    break;
                case 2:
                    value += static_cast<char>(Between(0, 255));
                    break;
                default:
                    value += static_cast<char>(Between('a', 'z'));
                    break;
                }
            }
            return value;
        }

        TStrArray2D Table()
        {
            TStrArray2D table(static_cast<size_t>(Between(0, 5)));
            for (auto& row : table) {
                // Every third row or so stays empty, also in the middle of the table.
                const int cells = Between(0, 2) == 0 ? 0 : Between(1, 4);
                for (int c = 0; c < cells; ++c)
                    row.push_back(Value());
            }
            // The file has no place for empty rows after the last filled one.
            while (!table.empty() && table.back().empty())
                table.pop_back();
            return table;
        }

        int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    private:
        std::string CodePoint()
        {
            char32_t value = 0;
            do
                value = static_cast<char32_t>(Between(1, 0x10FFFF));
            while (value >= 0xD800 && value <= 0xDFFF);
            return CodePointToUTF8(value);
        }

        std::mt19937 m_random;
    };

    TEST(DocINIRoundTrip, RandomValuesAndTablesSurviveSaveAndReload)
    {
        TTempFolder folder;
        const std::string file = folder / "roundtrip.rsx";
        TValueGenerator generate(20240607);
        for (int round = 0; round < 300; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            TDocINI document;
            std::vector<std::tuple<std::string, std::string, std::string>> values;
            std::vector<std::tuple<std::string, std::string, TStrArray2D>> tables;
            const int count = generate.Between(1, 20);
            for (int i = 0; i < count; ++i) {
                const std::string section = "section" + std::to_string(generate.Between(0, 3));
                if (generate.Between(0, 4) == 0) {
                    const std::string name = "table" + std::to_string(i);
                    TStrArray2D table = generate.Table();
                    document.WriteArray2D(section, name, table);
                    tables.emplace_back(section, name, std::move(table));
                } else {
                    const std::string key = "key" + std::to_string(i);
                    std::string value = generate.Value();
                    document.WriteString(section, key, value);
                    values.emplace_back(section, key, std::move(value));
                }
            }
            ASSERT_TRUE(document.SaveToFile(file));

            const TDocINI reloaded = TDocINI::CreateFromFile(file);
            for (const auto& [section, key, value] : values) {
                std::string read;
                ASSERT_TRUE(reloaded.TryReadString(section, key, read)) << key;
                ASSERT_EQ(read, value) << key << " in " << ::testing::PrintToString(reloaded.BuildIniText());
            }
            for (const auto& [section, name, table] : tables)
                ASSERT_EQ(reloaded.ReadArray2D(section, name), table) << name;
            // Saving what was loaded writes the same file again.
            ASSERT_EQ(reloaded.BuildIniText(), document.BuildIniText());
        }
    }

} // namespace
} // namespace rs
