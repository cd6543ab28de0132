#pragma once

#include <QStyle>

#include <span>
#include <string_view>
#include <vector>

namespace valto {

class TVALTOMain;

// What a row of the main window's table makes.
enum class CommandItem {
    Action,  // an action, and its item in `menu` when it names one
    Menu,  // a menu of the menu bar (empty `menu`) or a submenu of `menu`
    // A submenu of a menu the image commands fill: it takes its place among
    // them where its first image command comes, or at the end of `menu`.
    ImageSubmenu,
    Separator,  // a separator of `menu`
    ToolButton,  // a tool-bar button showing the action `action`
    ToolSeparator,
};

// The named groups of items switched together.
enum class CommandGroup {
    None,
    // Enabled by EnableImageCommands, disabled by DisableImageCommands.
    ImageCommands,
    // Enabled by EnableImageCommands and never disabled again.
    ImageCommandsOnce,
    // Shown by ShowAdvancedMenus, hidden by HideAdvancedMenus.
    AdvancedMenus,
};

using CommandHandler = void (*)(TVALTOMain& main);

// One item of the main window (menus, tool bar), declared once. The image
// commands are rows of the core's table of image commands instead.
struct MainCommand {
    CommandItem item = CommandItem::Action;
    std::string_view name{};  // the object name of the action, menu, separator or button
    std::string_view menu{};  // the menu it sits in, by object name
    std::string_view category{};
    std::string_view caption{};
    std::string_view hint{};
    std::string_view shortcut{};
    // The action's own caption, when its menu item shows another.
    std::string_view actionCaption{};
    bool startEnabled = true;
    bool startVisible = true;
    CommandGroup enabledWith = CommandGroup::None;
    CommandGroup shownWith = CommandGroup::None;
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;  // SP_CustomBase: none
    std::string_view action{};  // ToolButton: the action the button shows
    CommandHandler run = nullptr;  // nullptr: the command does nothing
};

// Every item of the main window except the image commands, in the order of
// the menu bar, each menu and the tool bar.
std::span<const MainCommand> MainCommands();

// The names of the rows of a group, in table order.
std::vector<std::string_view> GroupMembers(CommandGroup group);

}  // namespace valto
