// TARNVIK2.HLP against what the program can ask of it: it reads without a
// single complaint of the host's reader (a dead link is one), and it has a
// panel for every id of the help table, the keys help and the message
// boxes' Help buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "host/helpmgr/helpfile.h"
#include "resources/help_table.h"
#include "resources/program_texts.h"

namespace tarnvik {
namespace {

using os2host::help::HelpText;

HelpText ReadLibrary() {
  std::ifstream in(TARNVIK_HELP_LIBRARY, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << TARNVIK_HELP_LIBRARY;
  std::ostringstream text;
  text << in.rdbuf();
  return os2host::help::ReadHelpText(text.str());
}

// Every panel the program can ask for.
std::set<USHORT> AskedPanels() {
  std::set<USHORT> ids = {kMonitorKeysHelp, kLogKeysHelp, kHelpAlreadyRunning, kHelpExtensionInactive,
                          kHelpConfirmEnd, kHelpConfirmClear};
  for (ULONG i = 0; i < kHelpTable.count; ++i) ids.insert(kHelpTable.rows[i].idExtPanel);
  for (const HELPSUBTABLE& sub : kHelpSubtables)
    for (ULONG i = 0; i < sub.count; ++i) ids.insert(sub.items[i].idPanel);
  return ids;
}

TEST(HelpLibrary, ReadsCleanlyAndHoldsEveryPanelTheProgramAsksFor) {
  const HelpText help = ReadLibrary();
  ASSERT_TRUE(help.ok()) << help.error;
  for (const auto& d : help.diagnostics) ADD_FAILURE() << "TARNVIK2.HLP:" << d.line << ": " << d.reason;
  for (USHORT id : AskedPanels()) EXPECT_NE(help.Find(id), nullptr) << "no panel " << id;
}

// Each table row names a subtable that exists, once.
TEST(HelpTable, RowsNameTheirSubtables) {
  std::set<USHORT> subtables;
  for (const HELPSUBTABLE& sub : kHelpSubtables) EXPECT_TRUE(subtables.insert(static_cast<USHORT>(sub.id)).second) << sub.id;
  EXPECT_EQ(kHelpTable.count, 8u);
  for (ULONG i = 0; i < kHelpTable.count; ++i)
    EXPECT_EQ(subtables.count(kHelpTable.rows[i].idSubTable), 1u) << kHelpTable.rows[i].idAppWindow;
}

}  // namespace
}  // namespace tarnvik
