// The list box's entries without a window: orders by permutation and by integer IDs (only whole
// permutations are taken), drops of the selected entries, and deleting with and without a veto.
#include "controls/core/VirtualListBoxCore.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    // Each entry i gets the integer ID i + 1, so a fresh box of three reports IDs 1 2 3 and index
    // k holds ID k + 1.
    struct TBox
    {
        TVirtualListBoxCore box;
        explicit TBox(int32_t count)
        {
            for (int32_t id = 0; id < count; ++id)
                box.AddItem("entry " + std::to_string(id), id + 1, "s" + std::to_string(id), true, 0);
        }
    };

    TEST(VirtualListBoxCore, SetOrderTakesOnlyPermutations)
    {
        TBox list(3);
        // Each array fails for its own reason: too short, a repeated index, an index past the end,
        // and a negative index. After every refusal the IDs are still 1 2 3.
        for (const TIntArray& bad :
            { TIntArray { 0, 1 }, TIntArray { 0, 0, 1 }, TIntArray { 0, 1, 3 }, TIntArray { -1, 0, 1 } }) {
            EXPECT_FALSE(list.box.SetOrder(bad));
            EXPECT_EQ(list.box.GetIntIDs(), (TIntArray { 1, 2, 3 }));
        }
        // Position k takes the entry at old index order[k]: index 2 (ID 3) first, then index 0 (ID
        // 1), then index 1 (ID 2).
        EXPECT_TRUE(list.box.SetOrder({ 2, 0, 1 }));
        EXPECT_EQ(list.box.GetIntIDs(), (TIntArray { 3, 1, 2 }));
    }

    TEST(VirtualListBoxCore, SetOrderByIntIDsAdjustsTheCallersList)
    {
        struct TCase
        {
            TIntArray ids;
            bool result;
            TIntArray adjusted;
            TIntArray order;
        };
        // A missing ID is appended to the caller's list, so {3, 1} becomes {3, 1, 2}, and an
        // unknown one is dropped from {3, 9, 1, 2}. A repeated ID, or an unknown and a missing one
        // together, refuses the call and leaves both the list and the order as they were.
        const TCase cases[] = {
            { { 3, 1 }, true, { 3, 1, 2 }, { 3, 1, 2 } },
            { { 3, 9, 1, 2 }, true, { 3, 1, 2 }, { 3, 1, 2 } },
            { { 2, 2, 1 }, false, { 2, 2, 1 }, { 1, 2, 3 } },
            { { 3, 9, 1 }, false, { 3, 9, 1 }, { 1, 2, 3 } },
        };
        for (const TCase& c : cases) {
            TBox list(3);
            TIntArray ids = c.ids;
            EXPECT_EQ(list.box.SetOrderByIntIDs(ids), c.result) << ::testing::PrintToString(c.ids);
            EXPECT_EQ(ids, c.adjusted);
            EXPECT_EQ(list.box.GetIntIDs(), c.order);
        }
    }

    TEST(VirtualListBoxCore, DropPutsTheSelectedBeforeTheTarget)
    {
        struct TCase
        {
            std::initializer_list<int32_t> selected;
            int32_t target;
            TIntArray order;
        };
        // Orders are old indexes: the selected keep their relative order and go just before the
        // target index. Target -1 puts them at the end, so {0, 2} at -1 gives the others 1 3 and
        // then 0 2.
        const TCase cases[] = {
            { { 0, 1 }, 3, { 2, 0, 1, 3 } },
            { { 3 }, 0, { 3, 0, 1, 2 } },
            { { 0, 2 }, -1, { 1, 3, 0, 2 } },
        };
        for (const TCase& c : cases) {
            TBox list(4);
            for (const int32_t index : c.selected)
                list.box.SelectItem(index, true);
            EXPECT_EQ(list.box.DropOrder(c.target), c.order);
        }
        // A refused order changes nothing.
        TBox refused(4);
        refused.box.SelectItem(0, true);
        // Clearing can in OnRearrangingInit vetoes the drop: the IDs stay 1 2 3 4 and
        // OnRearrangingDone is not raised.
        refused.box.OnRearrangingInit = [](TVirtualListBoxCore*, const TIntArray&, bool& can) { can = false; };
        bool done = false;
        refused.box.OnRearrangingDone = [&](TVirtualListBoxCore*) { done = true; };
        refused.box.DropSelected(-1);
        EXPECT_EQ(refused.box.GetIntIDs(), (TIntArray { 1, 2, 3, 4 }));
        EXPECT_FALSE(done);
    }

    TEST(VirtualListBoxCore, DeleteDecidesTheEntriesFirst)
    {
        TBox list(3);
        int done = 0;
        list.box.OnDeletionDone = [&](TVirtualListBoxCore*) { ++done; };
        for (int32_t index = 0; index < 3; ++index)
            list.box.SelectItem(index, true);
        // With every entry selected, deleting the unselected (true) finds nothing, so the count
        // stays 3 and OnDeletionDone is not raised.
        list.box.DeleteItems(true);
        EXPECT_EQ(list.box.Count(), 3);
        EXPECT_EQ(done, 0);
        list.box.DeleteSelected();
        EXPECT_EQ(list.box.Count(), 0);
        EXPECT_EQ(done, 1);

        TBox vetoed(4);
        vetoed.box.SelectItem(1, true);
        vetoed.box.SelectItem(2, true);
        // The handler refuses only ID 2 (index 1): ID 3 goes, and ID 2 stays but is no longer
        // selected afterwards.
        vetoed.box.OnDeleteItem
            = [](TVirtualListBoxCore*, int32_t, int32_t intID, const std::string&, bool& can) { can = intID != 2; };
        vetoed.box.DeleteSelected();
        EXPECT_EQ(vetoed.box.GetIntIDs(), (TIntArray { 1, 2, 4 }));
        EXPECT_FALSE(vetoed.box.IsItemSelected(1));
    }

} // namespace
} // namespace rs
