#include <gtest/gtest.h>

#include "platform/qt/DesignPalette.h"
#include "platform/qt/testing/DesktopPalette.h"

namespace tess::qt {
namespace {

// Qt fills every colour the program left unset from the desktop's theme, at the start and again
// whenever the desktop switches theme: the design palette sets them all.
TEST(DesignPalette, EveryColourOfEveryGroupHoldsAgainstADarkDesktop) {
    const QPalette design = designPalette();
    const QPalette resolved = design.resolve(testing::darkDesktopPalette());
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = static_cast<QPalette::ColorGroup>(group);
            const auto r = static_cast<QPalette::ColorRole>(role);
            if (r == QPalette::NoRole)
                continue;
            EXPECT_TRUE(design.isBrushSet(g, r)) << group << " " << role;
            EXPECT_EQ(resolved.color(g, r), design.color(g, r)) << group << " " << role;
        }
    }
}

}  // namespace
}  // namespace tess::qt
