/*
 * Keeps each menu as a constant table in display order and hands out a view of the one asked for,
 * so a new entry needs only a new row.
 */
#include "Menus.h"

#include "ExternalNames.h"

namespace tarbelo {

namespace {

using namespace names::text;

constexpr MenuItem kTray[] = {
    {MenuCommand::About, kMenuAbout},       {MenuCommand::Help, kMenuHelp}, {MenuCommand::Config, kMenuConfig},
    {MenuCommand::HideIcon, kMenuHideIcon}, {MenuCommand::None, nullptr},   {MenuCommand::Exit, kMenuExit},
};

constexpr MenuItem kContext[] = {
    {MenuCommand::Copy, kMenuCopy},
    {MenuCommand::Paste, kMenuPaste},
};

// With the icon hidden its menu is out of reach, so Help, ShowIcon and Exit are offered here.
constexpr MenuItem kContextWithoutIcon[] = {
    {MenuCommand::Copy, kMenuCopy}, {MenuCommand::Paste, kMenuPaste},       {MenuCommand::None, nullptr},
    {MenuCommand::Help, kMenuHelp}, {MenuCommand::ShowIcon, kMenuShowIcon}, {MenuCommand::None, nullptr},
    {MenuCommand::Exit, kMenuExit},
};

}  // namespace

// The span points into static storage, so it stays valid for the whole run.
std::span<const MenuItem> MenuItems(MenuId menu) {
    switch (menu) {
        case MenuId::Tray:
            return kTray;
        case MenuId::Context:
            return kContext;
        case MenuId::ContextWithoutIcon:
            return kContextWithoutIcon;
    }
    // Reached only by a value outside MenuId, which yields an empty menu.
    return {};
}

}  // namespace tarbelo
