// The menu package's check: the package as written passes, and each kind of damage to its screens
// is named.
#include "tools/discmaker/menu_content.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tools/discmaker/package_writer.h"

namespace {

const char *const kMenus = "HOOPDEMO/GAMEDATA/DATAFE/MENUS.TEX";

// Writes the items into package form first, so the check reads bytes laid out as in the file and
// not the item list.
std::vector<std::string> check(const std::vector<dm::PackageItem> &items) {
  dm::Bytes bytes;
  EXPECT_TRUE(dm::writePackage(items, bytes));
  return dm::checkMenuFile(kMenus, bytes);
}

// Changes the first match only, so the text must be long enough to hit the right place: the space
// ending "name=confirm " keeps it off longer names. The new text may differ in length, as the
// package is written afterwards. If no item has the file name nothing changes, and the caller then
// fails for want of a problem.
void replaceIn(std::vector<dm::PackageItem> &items, const std::string &file, const std::string &from,
               const std::string &to) {
  for (dm::PackageItem &item : items)
    if (item.name == file) {
      std::string text(item.bytes.begin(), item.bytes.end());
      const size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
      item.bytes.assign(text.begin(), text.end());
    }
}

void drop(std::vector<dm::PackageItem> &items, const std::string &file) {
  std::erase_if(items, [&](const dm::PackageItem &i) { return i.name == file; });
}

TEST(MenuContent, TheScreensTheirNamesAndTheirImagesAreChecked) {
  // The undamaged package must give no problems, or those would mix with the ones each case
  // provokes.
  const std::vector<dm::PackageItem> good = dm::menuPackageItems();
  EXPECT_TRUE(check(good).empty());
  const struct {
    const char *what;
    std::function<void(std::vector<dm::PackageItem> &)> damage;
    const char *named;  // a piece of the problem reported
  } cases[] = {
      {"an image both diagrams draw gone", [](auto &items) { drop(items, "ctrldiagram.gst"); }, "ctrldiagram.gst"},
      {"a screen gone", [](auto &items) { drop(items, "disconnect.txt"); }, "no disconnect.txt"},
      {"a screen retitled",
       [](auto &items) { replaceIn(items, "playercontrols.txt", "name=\"player controls\"", "name=\"controls\""); },
       "not titled \"player controls\""},
      {"a port's animation renamed",
       [](auto &items) { replaceIn(items, "controllers.txt", "name=ctrl3anim", "name=ctrl3"); }, "\"ctrl3anim\""},
      {"the pause menu's box renamed", [](auto &items) { replaceIn(items, "pause.txt", "name=confirm ", "name=box "); },
       "\"confirm\""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<dm::PackageItem> items = good;
    c.damage(items);
    const std::vector<std::string> problems = check(items);
    // Needed because the loop below passes on an empty list.
    ASSERT_FALSE(problems.empty());
    // Stricter than finding one match: a problem about anything other than the damaged part fails
    // the case.
    for (const std::string &p : problems) EXPECT_NE(p.find(c.named), std::string::npos) << p;
  }
}

}  // namespace
