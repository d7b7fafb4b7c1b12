// Tests of the line-break conversion on long texts, where a break of two bytes that becomes one or
// none is removed 16 bytes at a time: every placement of the break against the blocks, breaks next
// to each other, lone halves of the break, and the last bytes, against a plain replace-all.
#include "textengine/KVLRewriterObjects.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace rs {
namespace {

    std::string PlainReplaceAll(const std::string& text, const std::string& from, const std::string& to)
    {
        std::string out;
        for (size_t i = 0; i < text.size();) {
            if (text.compare(i, from.size(), from) == 0) {
                out += to;
                i += from.size();
            } else {
                out += text[i++];
            }
        }
        return out;
    }

    TEST(ConvertLineBreaksInBlocks, RemovesTwoByteBreaksAtEveryOffsetAsAPlainReplaceDoes)
    {
        const struct
        {
            const char* name;
            LineBreakId detected;
            LineBreakId write;
            std::string from;
            std::string to;
        } cases[] = {
            { "CR LF to LF", lbCRLF, lbLF, "\r\n", "\n" },
            { "CR LF to CR", lbCRLF, lbCR, "\r\n", "\r" },
            { "NEL to VT", lbNEL, lbVT, "\xC2\x85", "\x0B" },
        };
        std::mt19937 random(51);
        for (const auto& c : cases) {
            for (int round = 0; round < 300; ++round) {
                // Short runs between breaks, lone halves of the break, and lengths around the blocks.
                std::string text;
                const size_t length = round < 100 ? random() % 80 : 100 + random() % 3000;
                while (text.size() < length) {
                    switch (random() % 6) {
                    case 0:
                        text += c.from;
                        break;
                    case 1:
                        text += c.from[random() % 2];
                        break;
                    default:
                        text.append(random() % 20, static_cast<char>('a' + random() % 26));
                    }
                }
                SCOPED_TRACE(::testing::Message() << c.name << ", round " << round << ", " << text.size() << " bytes");
                TRewriterObj r;
                r.Text = text;
                r.DetectedLineBreak = c.detected;
                r.LineBreakWrite = static_cast<uint32_t>(c.write);
                r.ConvertLineBreaks();
                ASSERT_EQ(r.Text, PlainReplaceAll(text, c.from, c.to));
            }
        }
    }

} // namespace
} // namespace rs
