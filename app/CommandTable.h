// The commands of the menus, toolbars and keys: one row per command, in menu
// order, with its id, the menu it is listed in, its text, shortcut, check
// mark, toolbar button and icon, and what it does.
//
// The main frame builds its menus, toolbars and shortcuts from the rows.  A
// command is run by the target whose handler the row fills: the view (an
// action, or a modeless dialog that the view opens and keeps once), the frame
// or the application.  A row without a handler is shown disabled: the
// features that are not there yet (transforms, cross sections, the tool
// model, options).
//
// A new command is a row here and its id in CommandIds.h.  A new modeless
// dialog is a row whose dialog field makes it, for instance
//   {.id = cmd::kMinMax, .menu = M::kAnalysis, .text = u"ミニマックス(&X)...",
//    .dialog = ToolDialog<CDialogCalcMinMax>},
// and the dialog's own files.
#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>
#include <type_traits>
#include <vector>

#include "app/CommandIcons.h"
#include "app/CommandTarget.h"

class CMainFrame;
class CPilvo3DApp;
class CPilvo3DView;
class CZtDialogModeless;

// The menus of the menu bar and their submenus.  A menu appears where its
// first command comes.
enum class CommandMenu {
  kMenuBar,  // the parent of the top-level menus
  kFile,
  kView,
  kToolBars,
  kStandardViews,
  kSaveViewState,
  kRestoreViewState,
  kZoomCenter,
  kShading,
  kRenderingObject,
  kPick,
  kTransform,
  kAnalysis,
  kTools,
  kHelp,
};

struct CCommandMenu {
  CommandMenu menu;
  CommandMenu parent;
  const char16_t* title;
};

// The four toolbars, in the order they stand at the top of the window.
enum class CommandToolBar { kNone = -1, kFile, kRenderingObject, kPick, kAnalysis };

enum class CommandCheck {
  kNone,
  kCheck,  // a check mark
  kRadio,  // a radio mark, one of the radio items of its submenu
};

// What a command does on the target that runs it (the view, the frame or
// the application), and whether its item shows a check mark.  A command
// with a handler is enabled while its target is there.
template <typename Target>
struct TCommandHandler {
  std::function<void(Target&)> run{};
  std::function<bool(const Target&)> checked{};  // none: never checked
};

// Makes the modeless dialog of a command, a child of the view's window.
using CDialogFactory = CZtDialogModeless* (*)(CPilvo3DView& view);

struct CCommand {
  int id = 0;  // 0: a separator
  CommandMenu menu = CommandMenu::kMenuBar;
  const char16_t* text = nullptr;  // as the menu shows it, a shortcut's name after a tab
  QKeySequence shortcut{};         // application-wide, so it works while a tool dialog has the focus
  CommandCheck check = CommandCheck::kNone;
  CommandToolBar toolBar = CommandToolBar::kNone;
  bool toolBarSeparator = false;  // a separator before the button
  bool ncOnly = false;            // left out of the STL product, which has no tool paths
  CommandIconPainter icon = nullptr;
  // What it does: at most one of these.
  TCommandHandler<CPilvo3DView> view{};
  CDialogFactory dialog = nullptr;
  TCommandHandler<CMainFrame> frame{};
  TCommandHandler<CPilvo3DApp> application{};

  QString Text() const { return QString::fromUtf16(text); }
};

// A menu text as a tooltip: without the mnemonic "(&X)", the "&", the "..."
// and the shortcut's name after the tab.
QString ToolTipOfMenuText(QString text);

// Every command and separator in menu order.
const std::vector<CCommand>& Commands();
// The menus and submenus with their titles.
const std::vector<CCommandMenu>& CommandMenus();
// The row of command id, or null.
const CCommand* FindCommand(int id);

template <typename Target>
const TCommandHandler<Target>& HandlerOf(const CCommand& command) {
  if constexpr (std::is_same_v<Target, CPilvo3DView>)
    return command.view;
  else if constexpr (std::is_same_v<Target, CMainFrame>)
    return command.frame;
  else
    return command.application;
}

// Runs command id when its handler is target's; true when it ran.
template <typename Target>
bool RunCommand(Target& target, int id) {
  const CCommand* command = FindCommand(id);
  if (!command || !HandlerOf<Target>(*command).run) return false;
  HandlerOf<Target>(*command).run(target);
  return true;
}

// The state of command id when its handler is target's; true when it is.
template <typename Target>
bool CommandStateOf(const Target& target, int id, CCommandState& state) {
  const CCommand* command = FindCommand(id);
  if (!command || !HandlerOf<Target>(*command).run) return false;
  const TCommandHandler<Target>& handler = HandlerOf<Target>(*command);
  state.enabled = true;
  state.checked = handler.checked && handler.checked(target);
  return true;
}
