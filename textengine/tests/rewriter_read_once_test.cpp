// Tests that the converter reads a source once: the binary test, detection, the checksum the commit
// compares with and the conversion come from one opening and one reading of a small file, on the
// streamed road and on the whole-text road; and that what the loader read reaches the commit also
// when it read the file twice (detection deciding late that the bytes need decoding).
#include "textengine/KVLRewriterStream.h"

#include "platform/SafeFile.h"
#include "testsupport/SameTickRewrite.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLRewriterObjects.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace rs {
namespace {

    using testing::ReadBytes;
    using testing::TSameTickFile;
    using testing::TTempFolder;
    using testing::WriteBytes;

    // Every opening of the source by the file layer asks the probe hook first.
    std::string g_counted;
    int g_openings = 0;
    int CountOpening(const std::string& path)
    {
        if (path == g_counted)
            ++g_openings;
        return 0;
    }

    TEST(TRewriterObjReadOnce, ASmallFileIsOpenedAndReadOnceOnEveryRoad)
    {
        if (!testing::BytesReadByProcess())
            GTEST_SKIP() << "no /proc/self/io";
        std::string text;
        for (int i = 0; i < 300; ++i)
            text += "line " + std::to_string(i) + " of a small file\r\n";
        const std::string binary = "text\x01 with a control character\r\n";
        for (const char* road : { "streamed", "whole text" }) {
            for (const bool isBinary : { false, true }) {
                SCOPED_TRACE(std::string(road) + (isBinary ? ", binary" : ", text"));
                TTempFolder folder("rs-readonce");
                const std::string source = folder / "source.txt";
                const std::string bytes = isBinary ? binary : text;
                WriteBytes(source, bytes);
                // Times long before the read: the commit only looks at the source.
                const TSameTickFile old(source, TSameTickFile::FromNow(-3600), TSameTickFile::FromNow(-3600));
                TRewriterObj r;
                r.CodePageWrite = cpUTF16LE;
                r.LineBreakWrite = lbLF;
                r.RefuseBinary = true;
                TStreamSeams seams;
                seams.wholeText = road == std::string("whole text");
                g_counted = source;
                g_openings = 0;
                SetProbeFailureHookForTesting(&CountOpening);
                const uint64_t before = *testing::BytesReadByProcess();
                const TConversionStatus status
                    = TRewriterStream::ConvertFile(r, source, folder / "target.txt", nullptr, 0, seams);
                const uint64_t read = *testing::BytesReadByProcess() - before;
                SetProbeFailureHookForTesting(nullptr);
                EXPECT_EQ(status, isBinary ? convStatusProcessingFailed : convStatusChanged);
                EXPECT_EQ(r.FoundBinary, isBinary);
                EXPECT_EQ(g_openings, 1);
                // The one reading, and the few bytes of /proc/self/io read to measure it.
                EXPECT_GE(read, bytes.size());
                EXPECT_LT(read, bytes.size() + 512) << read;
            }
        }
    }

    // A file that detection finds to need decoding only far into it is read by the loader a second
    // time from its start; the checksum of that second pass is what the commit compares with, so a
    // source left alone is converted also when it was written within the tick of its read, and one
    // written again within that tick is caught. Each case stamps its source within a window of its
    // own (TFreshWindow), asked once the read is done.
    TEST(TRewriterObjReadOnce, WhatTheLoaderReadInASecondPassReachesTheCommit)
    {
        const std::string source = std::string(5 << 18, 'a') + "caf\xe9\r\n";
        const std::string rewritten = "A" + source.substr(1);
        int lost = 0;
        for (const bool rewrite : { false, true }) {
            SCOPED_TRACE(rewrite ? "rewritten" : "unchanged");
            lost += !testing::RunInAFreshWindow([&](testing::TFreshWindow& window) {
                TTempFolder folder("rs-readonce");
                const std::string sourcePath = folder / "source.txt";
                WriteBytes(sourcePath, source);
                const TSameTickFile sameTick(sourcePath, window.Stamp(), window.Stamp());
                TRewriterObj r;
                r.CodePageWrite = cpUTF8;
                r.LineBreakWrite = lbLF;
                TStreamSeams seams;
                seams.wholeText = true;
                seams.beforeCommit = [&] {
                    if (window.Open() && rewrite)
                        sameTick.Rewrite(rewritten);
                };
                const std::optional<uint64_t> before = testing::BytesReadByProcess();
                const TConversionStatus status
                    = TRewriterStream::ConvertFile(r, sourcePath, folder / "target.txt", nullptr, 0, seams);
                if (window.FoundClosed())
                    return;
                if (before && !rewrite) {
                    // The load's two passes and the commit's comparison.
                    EXPECT_GE(*testing::BytesReadByProcess() - *before, 3 * source.size());
                }
                if (rewrite) {
                    EXPECT_EQ(status, convStatusLoadingFailed);
                    EXPECT_EQ(r.FailureReason, kReasonSourceChanged);
                } else {
                    EXPECT_EQ(status, convStatusChanged) << r.FailureReason;
                    EXPECT_EQ(ReadBytes(folder / "target.txt").substr(0, 3), "aaa");
                }
            });
        }
        if (lost > 0)
            GTEST_SKIP() << lost << " cases found every window of theirs closed before their read was done";
    }

} // namespace
} // namespace rs
