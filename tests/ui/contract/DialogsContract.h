// What the configuration command relies on from every Dialogs, as typed tests. A front end's
// test instantiates them with an adapter of its own:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Win32, DialogsContract, Win32DialogsAdapter);
// An adapter makes a fresh implementation (throwing Unavailable when it cannot be made here)
// and answers the next configuration dialog the way a user would, without changing anything:
//   Dialogs& Shown();
//   void AnswerNextConfigDialog(ConfigAnswer answer);  // Ok needs the observation Ok
//   static std::string_view Lacks(DialogsObservation);  // why not, or empty
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "ContractTest.h"
#include "Dialogs.h"

namespace tarbelo::test {

enum class ConfigAnswer { Ok, Cancel };
// Ok: the implementation's configuration dialog can be answered with OK.
enum class DialogsObservation { Ok };

template <class Adapter>
class DialogsContract : public ContractTest<Adapter> {};

TYPED_TEST_SUITE_P(DialogsContract);

namespace contract {

// Values that differ from the defaults in every part the dialog shows.
inline ConfigValues SampleConfigValues() {
    ConfigValues values;
    values.hotKey = HotKey{Key::Q, {.alt = true}};
    values.backColor = Rgb{0x12, 0x34, 0x56};
    values.digitFont.name = "Arial";
    values.digitFont.size = 20;
    values.digitFont.style.italic = true;
    values.infoFont.name =
        "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";  // ＭＳ ゴシック
    values.infoFont.script = Script::Japanese;
    values.infoFont.size = 7;
    values.baseFont.name = "Courier New";
    values.baseFont.color = Rgb{0, 0, 0xFF};
    values.noDirectEnter = false;
    values.showMemorySign = false;
    return values;
}

}  // namespace contract

// The controller saves what OK gives back and nothing after Cancel.
TYPED_TEST_P(DialogsContract, TheConfigurationDialogGivesBackItsValuesOnOkAndNothingOnCancel) {
    const ConfigValues values = contract::SampleConfigValues();
    this->Subject().AnswerNextConfigDialog(ConfigAnswer::Cancel);
    EXPECT_EQ(this->Subject().Shown().ShowConfigDialog(values), std::nullopt);

    TARBELO_CONTRACT_NEEDS(DialogsObservation::Ok);
    this->Subject().AnswerNextConfigDialog(ConfigAnswer::Ok);
    EXPECT_EQ(this->Subject().Shown().ShowConfigDialog(values), std::optional<ConfigValues>(values));
}

REGISTER_TYPED_TEST_SUITE_P(DialogsContract, TheConfigurationDialogGivesBackItsValuesOnOkAndNothingOnCancel);

}  // namespace tarbelo::test
