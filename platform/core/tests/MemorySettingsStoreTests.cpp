/*
 * Tests the in-memory settings store, which holds strings keyed by application, section and key
 * and offers get with a default, save, update through an Edit, remove, contains and a write count.
 * Application names match with case, while sections and keys match without it, and a key keeps the
 * spelling of its first save.
 */
#include <gtest/gtest.h>

#include "platform/testing/MemorySettingsStore.h"

namespace tess::testing {
namespace {

// An unset key returns the given default, and the leading space in " 5" is kept. Each name with a
// backslash is its own application, and writeCount stays at 2, so get writes nothing.
TEST(MemorySettingsStore, StoresStringsPerApplicationSectionAndKey) {
    MemorySettingsStore store;
    EXPECT_EQ(store.get("Tessaryn32", "Settings", "Mode", "3"), "3");
    store.save("Tessaryn32", "Settings", "Mode", " 5");
    store.save("Tessaryn32\\TGLBuilder", "Info", "AppPath", "/opt/builder/");
    EXPECT_EQ(store.get("Tessaryn32", "Settings", "Mode", "3"), " 5");
    EXPECT_EQ(store.get("Tessaryn32\\TGLBuilder", "Info", "AppPath"), "/opt/builder/");
    EXPECT_EQ(store.get("Tessaryn32\\Explorer", "Settings", "Mode", "d"), "d");
    EXPECT_EQ(store.writeCount(), 2);
}

// The second save matches the first without regard to case, so only one entry remains, and it
// keeps the key spelling "Splash". "tessaryn32" is a different application and falls back to its
// default.
TEST(MemorySettingsStore, SectionsAndKeysIgnoreCaseApplicationsDoNot) {
    MemorySettingsStore store;
    store.save("Tessaryn32", "Settings", "Splash", "0");
    store.save("Tessaryn32", "SETTINGS", "splash", "1");
    EXPECT_EQ(store.get("Tessaryn32", "settings", "SPLASH"), "1");
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.entries()[0].key, "Splash");
    EXPECT_EQ(store.get("tessaryn32", "Settings", "Splash", "none"), "none");
}

// The Edit reads and writes only "Tessaryn32", with sections and keys matched without case. The
// whole update raises writeCount from 2 to 3.
TEST(MemorySettingsStore, AnUpdateReadsAndWritesOneApplication) {
    MemorySettingsStore store;
    store.save("Tessaryn32", "Settings", "List", "a");
    store.save("Tessaryn32\\Explorer", "Settings", "List", "other");
    EXPECT_TRUE(store
                    .update("Tessaryn32",
                            [](SettingsStore::Edit& now) {
                                now.save("settings", "LIST", "b," + now.get("Settings", "List"));
                                EXPECT_EQ(now.get("Settings", "Missing", "none"), "none");
                            })
                    .ok());
    EXPECT_EQ(store.get("Tessaryn32", "Settings", "List"), "b,a");
    EXPECT_EQ(store.get("Tessaryn32\\Explorer", "Settings", "List"), "other");
    EXPECT_EQ(store.writeCount(), 3);
}

// A key saved with an empty value still counts as present. Removing with a key drops that one key,
// matched without case, while removing with only a section drops the whole section and leaves
// other sections alone.
TEST(MemorySettingsStore, RemovesKeysAndSections) {
    MemorySettingsStore store;
    store.save("Tessaryn32", "Settings", "A", "1");
    store.save("Tessaryn32", "Settings", "B", "");
    store.save("Tessaryn32", "Explorer", "A", "2");
    EXPECT_TRUE(store.contains("Tessaryn32", "Settings", "B"));
    store.remove("Tessaryn32", "Settings", "a");
    EXPECT_FALSE(store.contains("Tessaryn32", "Settings", "A"));
    EXPECT_TRUE(store.contains("Tessaryn32", "Settings", "B"));
    store.remove("Tessaryn32", "settings");
    EXPECT_FALSE(store.contains("Tessaryn32", "Settings", "B"));
    EXPECT_EQ(store.get("Tessaryn32", "Explorer", "A"), "2");
}

}  // namespace
}  // namespace tess::testing
