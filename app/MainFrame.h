#pragma once
// CMainFrame: the program's one main window. It holds the menu bar, the
// main and the picture toolbars side by side at the top, a status bar whose
// second pane shows the state of the cut-quality estimate (updated by a
// 250 ms timer), and exactly one view at a time: the picture, the report or
// the cut-quality form, swapped by the View commands. It opens the lighting,
// rotation and background drop-down menus under their picture-toolbar
// buttons and owns the switch "Disable HDR Rendering".
//
// The frame is the third target of the command routing (after the active
// view and the document). It makes its views through a factory given by the
// application and tells the application whenever another view becomes the
// active one.

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>
#include <vector>

#include "app/CommandActions.h"
#include "app/CommandMap.h"
#include "app/CommandRouter.h"
#include "app/EstimateStatus.h"
#include "app/ShellView.h"
#include "app/ViewFactory.h"
#include "app/res/Menus.h"

namespace gem {

class RecentFileList;

class CMainFrame : public QMainWindow, public CommandMap {
public:
  using ViewActivated = std::function<void(ShellView* view)>;

  static constexpr int kDefaultWidth = 360;
  static constexpr int kDefaultHeight = 420;
  static constexpr int kEstimatePaneWidth = 170;
  static constexpr int kEstimateTimerMilliseconds = 250;

  explicit CMainFrame(CommandRouter& router, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // The factory must outlive the frame's use of it.
  void SetViewFactory(ViewFactory* factory) { viewFactory_ = factory; }
  void SetViewActivated(ViewActivated activated) { viewActivated_ = std::move(activated); }
  // Where the document's estimate stands (none: no document).
  void SetEstimateQuery(std::function<EstimateState()> state) { estimateState_ = std::move(state); }
  void SetFileDropped(std::function<void(const QString& path)> dropped) { fileDropped_ = std::move(dropped); }

  // Makes the first view, the picture; false when it cannot be made.
  bool CreateFirstView();
  // Shows the view of command id (32771 to 32775). Nothing when there is no
  // view yet or id is the one shown. A view that cannot be made leaves the
  // old one and no View command marked.
  void SwitchView(int id);
  // Makes the shown kind of view anew (the picture when none is shown), for
  // a document that took the place of another.
  void RecreateView();
  int CurrentViewCommand() const { return currentViewCommand_; }
  ShellView* ActiveView() const { return activeView_; }

  // "Untitled - Velmora Travenmoor" and the like.
  void SetDocumentTitle(const QString& documentName);
  void ShowRecentFiles(const RecentFileList& files);

  CommandActions& Actions() { return *actions_; }
  QToolBar* MainToolbar() const { return mainToolbar_; }
  QToolBar* PictureToolbar() const { return pictureToolbar_; }
  QLabel* EstimatePane() const { return estimatePane_; }
  QLabel* PromptPane() const { return promptPane_; }
  // The File menu's entries of the recent files (empty while the list is).
  QList<QAction*> RecentFileActions() const { return recentFileActions_; }

  // Brings the states of the toolbar buttons and shortcuts up to date (the
  // idle-time work).
  void UpdateCommandStates();
  // One tick of the 250 ms timer: the estimate pane's text.
  void OnEstimateTimer();

  // The popup of menu menuId with the images of strip imagesId, without the
  // commands in removed, and with every item's state brought up to date.
  // The caller owns the menu.
  std::unique_ptr<QMenu> MakeDropDownMenu(int menuId, int imagesId, const std::vector<int>& removed,
                                          QWidget* parent);
  // Shows that menu left-aligned under the toolbar button of buttonId; a
  // chosen item arrives as an ordinary command.
  void ShowDropDownMenu(int menuId, int imagesId, QToolBar* toolbar, int buttonId,
                        const std::vector<int>& removed);

  // Delivers id to the command routing on the user-interface thread; safe
  // to call from any thread.
  void PostCommand(int id);

protected:
  bool event(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void BuildMenuBar();
  void FillMenu(QMenu* menu, std::span<const MenuEntry> entries);
  QToolBar* BuildToolbar(int resourceId, const char* name);
  void BuildStatusBar();
  void RegisterCommands();
  void InstallView(ShellView* view);
  void OnDisableHdr();
  void UpdateDisableHdr(CommandState& state) const;

  CommandRouter& router_;
  CommandActions* actions_ = nullptr;
  QToolBar* mainToolbar_ = nullptr;
  QToolBar* pictureToolbar_ = nullptr;
  QLabel* promptPane_ = nullptr;
  QLabel* estimatePane_ = nullptr;
  QTimer estimateTimer_;
  EstimateStatus estimateStatus_;
  QMenu* fileMenu_ = nullptr;
  QAction* recentFilePlaceholder_ = nullptr;
  QList<QAction*> recentFileActions_;

  int currentViewCommand_;
  QPointer<ShellView> activeView_;
  ViewFactory* viewFactory_ = nullptr;
  ViewActivated viewActivated_;
  std::function<EstimateState()> estimateState_;
  std::function<void(const QString&)> fileDropped_;
};

}  // namespace gem
