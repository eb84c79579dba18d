// What the window logic relies on from every MenuSystem, as typed tests. A front end's test
// instantiates them with an adapter of its own:
//   INSTANTIATE_TYPED_TEST_SUITE_P(Win32, MenuSystemContract, Win32MenuSystemAdapter);
// An adapter makes a fresh implementation (throwing Unavailable when it cannot be made here):
//   MenuSystem& Menus();
//   std::vector<BuiltItem> Items(MenuRef menu);    // the menu as built  (Items)
//   static std::string_view Lacks(MenuObservation);  // why not, or empty
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ContractTest.h"
#include "Menus.h"

namespace tarbelo::test {

enum class MenuObservation { Items };

// One item of a built menu: a separator is MenuCommand::None with no caption.
struct BuiltItem {
    MenuCommand command = MenuCommand::None;
    std::string caption;  // UTF-8
    bool enabled = true;
    friend bool operator==(const BuiltItem&, const BuiltItem&) = default;
};

inline void PrintTo(const BuiltItem& item, std::ostream* out) {
    *out << static_cast<int>(item.command) << " \"" << item.caption << "\"" << (item.enabled ? "" : " grayed");
}

template <class Adapter>
class MenuSystemContract : public ContractTest<Adapter> {};

TYPED_TEST_SUITE_P(MenuSystemContract);

namespace contract {

constexpr MenuId kMenus[] = {MenuId::Tray, MenuId::Context, MenuId::ContextWithoutIcon};

// What MenuItems(menu) says, with the commands switched off here grayed.
inline std::vector<BuiltItem> ExpectedItems(MenuId menu, const std::set<MenuCommand>& grayed = {}) {
    std::vector<BuiltItem> items;
    for (const MenuItem& item : MenuItems(menu)) {
        items.push_back({item.command, item.caption ? item.caption : "", !grayed.contains(item.command)});
    }
    return items;
}

}  // namespace contract

TYPED_TEST_P(MenuSystemContract, EachMenuIsOneMenuOfItsOwn) {
    MenuSystem& menus = this->Subject().Menus();
    std::set<MenuRef> refs;
    for (const MenuId id : contract::kMenus) {
        const MenuRef ref = menus.Menu(id);
        EXPECT_NE(ref, MenuRef{0});
        EXPECT_EQ(menus.Menu(id), ref);
        refs.insert(ref);
    }
    EXPECT_EQ(refs.size(), std::size(contract::kMenus));
}

TYPED_TEST_P(MenuSystemContract, EachMenuIsBuiltFromItsTable) {
    TARBELO_CONTRACT_NEEDS(MenuObservation::Items);
    MenuSystem& menus = this->Subject().Menus();
    for (const MenuId id : contract::kMenus) {
        SCOPED_TRACE(static_cast<int>(id));
        EXPECT_EQ(this->Subject().Items(menus.Menu(id)), contract::ExpectedItems(id));
    }
}

TYPED_TEST_P(MenuSystemContract, ACommandSwitchedOffIsGrayedInEveryMenuThatHoldsIt) {
    TARBELO_CONTRACT_NEEDS(MenuObservation::Items);
    MenuSystem& menus = this->Subject().Menus();
    menus.EnableCommand(MenuCommand::HideIcon, false);  // in the tray's menu alone
    menus.EnableCommand(MenuCommand::Exit, false);      // in two menus
    for (const MenuId id : contract::kMenus) {
        SCOPED_TRACE(static_cast<int>(id));
        EXPECT_EQ(this->Subject().Items(menus.Menu(id)),
                  contract::ExpectedItems(id, {MenuCommand::HideIcon, MenuCommand::Exit}));
    }
    menus.EnableCommand(MenuCommand::Exit, true);
    menus.EnableCommand(MenuCommand::About, true);  // on already
    for (const MenuId id : contract::kMenus) {
        SCOPED_TRACE(static_cast<int>(id));
        EXPECT_EQ(this->Subject().Items(menus.Menu(id)), contract::ExpectedItems(id, {MenuCommand::HideIcon}));
    }
}

REGISTER_TYPED_TEST_SUITE_P(MenuSystemContract, EachMenuIsOneMenuOfItsOwn, EachMenuIsBuiltFromItsTable,
                            ACommandSwitchedOffIsGrayedInEveryMenuThatHoldsIt);

}  // namespace tarbelo::test
