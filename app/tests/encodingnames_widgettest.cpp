// Tests that every name the window's encoding lists show is a name the batch keywords take: the
// reading list (with "Auto Detect") for enc-read, the writing list (with "Keep") for enc, each
// encoding in both, as the English window shows them, and the names of the settings window's
// encoding choices too.
#include "app/KVLBatchParams.h"
#include "controls/CodePageComboBox.h"
#include "controls/LineBreakComboBox.h"
#include "localisation/SprConsts.h"
#include "localisation/SprResGlobal.h"
#include "textengine/KVLTextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rs {
namespace {

    // Whether the keyword takes the name as its value.
    bool Takes(const std::string& key, const std::string& name)
    {
        TSortedParameters sorted;
        SortParameters({ key + "=" + name }, "rsx", {}, {}, sorted);
        return CheckBatchKeywords(sorted).empty();
    }

    TEST(EncodingNames, EveryNameTheWindowsListsShowIsTakenByEncAndEncRead)
    {
        SetSprLanguage(kLanguageIdEN);
        TCodePageComboBox box;
        box.NameCallback = CodePageToNameSpr;
        box.SetShowItemAutoDetect(true);
        box.SetShowItemKeep(true);
        box.RefreshNames();
        ASSERT_GT(box.count(), 2);
        EXPECT_EQ(box.itemText(0).toStdString(), "Auto Detect");
        EXPECT_EQ(box.itemText(1).toStdString(), "Keep");
        EXPECT_TRUE(Takes("enc-read", "Auto Detect"));
        EXPECT_TRUE(Takes("enc", "Keep"));
        std::vector<std::string> shown;
        for (int i = 2; i < box.count(); ++i)
            shown.push_back(box.itemText(i).toStdString());
        // The settings window's choices show the long names themselves.
        TIntArray selectable;
        GetSelectableCodePages(selectable);
        for (const int32_t id : selectable)
            shown.push_back(CodePageToNameSpr(id, true));
        for (const std::string& name : shown) {
            EXPECT_TRUE(Takes("enc", name)) << name;
            EXPECT_TRUE(Takes("enc-read", name)) << name;
        }
        // The list's own names among them, which the names of the keywords' table alone missed.
        EXPECT_NE(std::find(shown.begin(), shown.end(), "WIN-1252 (Western European)"), shown.end());
    }

} // namespace
} // namespace rs
