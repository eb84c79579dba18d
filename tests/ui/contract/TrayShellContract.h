// What the tray icon relies on from every TrayShell, as typed tests. A front end's test
// instantiates them with an adapter of its own:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Win32, TrayShellContract, Win32TrayShellAdapter);
// An adapter makes a fresh implementation (throwing Unavailable when it cannot be made here):
//   TrayShell& Shell();
//   static std::string_view Lacks(TrayObservation);  // why not, or empty
#pragma once

#include <gtest/gtest.h>

#include "ContractTest.h"
#include "TrayIcon.h"

namespace tarbelo::test {

// NotificationArea: a shell that shows icons runs where the adapter's implementation does.
enum class TrayObservation { NotificationArea };

template <class Adapter>
class TrayShellContract : public ContractTest<Adapter> {};

TYPED_TEST_SUITE_P(TrayShellContract);

TYPED_TEST_P(TrayShellContract, TheProgramIconIsOneImage) {
    TrayShell& shell = this->Subject().Shell();
    const IconRef icon = shell.ProgramIcon();
    EXPECT_NE(icon, IconRef{0});
    EXPECT_EQ(shell.ProgramIcon(), icon);
}

// TrayIcon adds once, then modifies, and deletes what it added; the tip may hold any text.
TYPED_TEST_P(TrayShellContract, AnAddedIconIsModifiedAndDeleted) {
    TARBELO_CONTRACT_NEEDS(TrayObservation::NotificationArea);
    TrayShell& shell = this->Subject().Shell();
    const IconRef icon = shell.ProgramIcon();
    ASSERT_TRUE(shell.AddIcon({7, icon, "\xE3\x82\xBF\xE3\x83\xAB\xE3\x83\x99\xE3\x83\xAD"}));  // タルベロ
    EXPECT_TRUE(shell.ModifyIcon({7, icon, ""}));
    EXPECT_TRUE(shell.ModifyIcon({7, icon, "12.5"}));
    shell.DeleteIcon(7);
    // Added again after the delete, as after hiding and showing the icon.
    EXPECT_TRUE(shell.AddIcon({7, icon, "12.5"}));
    shell.DeleteIcon(7);
}

REGISTER_TYPED_TEST_SUITE_P(TrayShellContract, TheProgramIconIsOneImage, AnAddedIconIsModifiedAndDeleted);

}  // namespace tarbelo::test
