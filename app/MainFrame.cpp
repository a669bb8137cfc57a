/*
 * Builds the main window around one replaceable central view and ties it to the command routing.
 * Menus, toolbars and status panes are filled from resource tables, and their actions come from
 * one CommandActions object built on the router. The frame registers handlers for switching views,
 * for the HDR switch and for the drop-down menus. A view change makes the view through
 * viewFactory_ and then passes through InstallView, which moves activeView_ and the router's view
 * slot together. The factory and the callbacks may be unset, so they are tested before each use.
 */
#include "app/MainFrame.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QStatusBar>
#include <QToolButton>
#include <QWhatsThis>

#include "app/CommandIds.h"
#include "app/GemView.h"
#include "app/IniSettings.h"
#include "app/PictureHdrSwitch.h"
#include "app/PictureInUse.h"
#include "app/QtText.h"
#include "app/RecentFileList.h"
#include "app/res/Icons.h"
#include "app/res/Menus.h"
#include "app/res/ResourceIds.h"
#include "app/res/Toolbars.h"
#include "platform/StringTable.h"
#include "platform/strings/ShellStringIds.h"

namespace gem {
namespace {

// The n-th line of the document template's string (window title first).
QString TemplatePart(int n) { return ResourceText(kDocumentTemplateString).split('\n').value(n); }

// A command posted from another thread.
class CommandEvent : public QEvent {
public:
  // The number is registered on the first call and kept, so the posting thread and the window
  // compare the same type; the initialisation of a local static is thread-safe.
  static QEvent::Type Kind() {
    static const int kind = QEvent::registerEventType();
    return static_cast<QEvent::Type>(kind);
  }
  explicit CommandEvent(int id) : QEvent(Kind()), id_(id) {}
  int Id() const { return id_; }

private:
  int id_;
};

// How wide a recent file's path may be in the File menu.
constexpr int kRecentFileTextWidth = 420;

}  // namespace

// actions_ has to exist before the menus and toolbars, which take their actions from it. No view
// is made here: CreateFirstView does that once there is a view factory.
CMainFrame::CMainFrame(CommandRouter& router, QWidget* parent)
    : QMainWindow(parent), router_(router), currentViewCommand_(kCommandViewPicture) {
  setWindowIcon(ApplicationIcon());
  resize(kDefaultWidth, kDefaultHeight);
  actions_ = new CommandActions(router_, this);
  // The actions' shortcuts work wherever the focus is in the window.
  for (const Accelerator& accelerator : Accelerators()) addAction(actions_->Action(accelerator.id));
  BuildMenuBar();
  mainToolbar_ = BuildToolbar(kMainToolbar, "Main");
  pictureToolbar_ = BuildToolbar(kPictureToolbar, "Picture");
  BuildStatusBar();
  RegisterCommands();
  router_.SetTarget(CommandRouter::kFrameSlot, this);
  setAcceptDrops(true);
  estimateTimer_.setInterval(kEstimateTimerMilliseconds);
  connect(&estimateTimer_, &QTimer::timeout, this, [this] { OnEstimateTimer(); });
  estimateTimer_.start();
  SetDocumentTitle(QString());
}

CMainFrame::~CMainFrame() {
  // The view goes before the frame's members it may still reach, and the
  // routing forgets both.
  router_.SetTarget(CommandRouter::kViewSlot, nullptr);
  // takeCentralWidget hands the widget over to the caller and returns null when no view was
  // installed, which delete accepts.
  delete takeCentralWidget();
  router_.SetTarget(CommandRouter::kFrameSlot, nullptr);
}

void CMainFrame::BuildMenuBar() {
  for (const MenuEntry& popup : FindMenuResource(kMainMenu)->entries) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.text));
    FillMenu(menu, popup.items);
    // The File menu is known by its first item, not by its text. ShowRecentFiles needs fileMenu_,
    // so the open command must stay first in the resource.
    if (popup.items.front().id == kCommandFileOpen) fileMenu_ = menu;
  }
  recentFilePlaceholder_ = actions_->Action(kCommandRecentFileFirst);
}

void CMainFrame::FillMenu(QMenu* menu, std::span<const MenuEntry> entries) {
  for (const MenuEntry& entry : entries) {
    if (entry.kind == MenuEntry::kSeparator) {
      menu->addSeparator();
    } else if (entry.kind == MenuEntry::kPopup) {
      // The recursion also gives each submenu its own aboutToShow connection, so its states are
      // refreshed when it opens itself.
      FillMenu(menu->addMenu(QString::fromUtf8(entry.text)), entry.items);
    } else {
      menu->addAction(actions_->Action(entry.id));
    }
  }
  // Checks and disabled states follow the command routing whenever the
  // menu opens.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] { actions_->Update(menu->actions()); });
}

QToolBar* CMainFrame::BuildToolbar(int resourceId, const char* name) {
  const ToolbarResource* resource = FindToolbarResource(resourceId);
  auto* toolbar = new QToolBar(QString::fromLatin1(name), this);
  // QMainWindow's saveState and restoreState tell toolbars apart by object name, so each needs a
  // different one.
  toolbar->setObjectName(QString::fromLatin1(name));
  toolbar->setIconSize(QSize(resource->imageWidth, resource->imageHeight));
  toolbar->setFloatable(false);
  // Tight, so that both toolbars fit side by side in the default width.
  toolbar->setContentsMargins(0, 0, 0, 0);
  toolbar->layout()->setContentsMargins(1, 1, 1, 1);
  toolbar->layout()->setSpacing(0);
  for (int id : resource->commands) {
    if (id == 0) {
      toolbar->addSeparator();
    } else {
      toolbar->addAction(actions_->Action(id));
    }
  }
  addToolBar(Qt::TopToolBarArea, toolbar);
  return toolbar;
}

void CMainFrame::BuildStatusBar() {
  promptPane_ = new QLabel(ResourceText(kIdlePromptString));
  estimatePane_ = new QLabel(ResourceText(kNoFileOpenedString));
  estimatePane_->setFixedWidth(kEstimatePaneWidth);
  // The stretch of 1 gives the prompt all the width that the fixed estimate pane leaves.
  statusBar()->addWidget(promptPane_, 1);
  statusBar()->addPermanentWidget(estimatePane_);
}

void CMainFrame::RegisterCommands() {
  On(kCommandViewPicture, kCommandViewLast, [this](int id) { SwitchView(id); });
  OnUpdate(kCommandViewPicture, kCommandViewLast, [this](int id, CommandState& state) {
    state.checked = id == currentViewCommand_;
    // A view that this program cannot make is not offered.
    state.enabled = viewFactory_ && viewFactory_->CanMakeView(id);
  });
  On(kCommandDisableHdr, [this](int) { OnDisableHdr(); });
  OnUpdate(kCommandDisableHdr, [this](int, CommandState& state) { UpdateDisableHdr(state); });
  On(kCommandContextHelp, [](int) { QWhatsThis::enterWhatsThisMode(); });
  // The id of the command is also that of the toolbar button under which the menu opens.
  On(kCommandLightingMenu,
     [this](int id) { ShowDropDownMenu(kLightingMenu, kLightingImages, pictureToolbar_, id, {}); });
  On(kCommandRotationMenu,
     [this](int id) { ShowDropDownMenu(kRotationMenu, kRotationImages, pictureToolbar_, id, {}); });
  On(kCommandBackgroundMenu,
     [this](int id) { ShowDropDownMenu(kBackgroundMenu, kBackgroundImages, pictureToolbar_, id, {}); });
}

bool CMainFrame::CreateFirstView() {
  ShellView* view = viewFactory_ ? viewFactory_->MakeView(kCommandViewPicture, this) : nullptr;
  if (!view) return false;
  currentViewCommand_ = kCommandViewPicture;
  InstallView(view);
  view->OnInitialUpdate();
  return true;
}

void CMainFrame::SwitchView(int id) {
  // When the switch is put off below, the lambda repeats this whole call, so both tests run again
  // on the state of that moment. Nothing may be changed before that return.
  if (!activeView_ || id == currentViewCommand_) return;
  // The picture view is not replaced while its HDR frame runs: the frame
  // draws into the view's bitmap.
  if (PutOffWhilePictureInUse(activeView_, this, [this, id] { SwitchView(id); })) return;
  const bool pictureToolbar = id == kCommandViewPicture;
  if (id != kCommandViewPicture && id != kCommandViewReport && id != kCommandViewQuality) return;
  // Set before InstallView, which ends by updating the actions: their check marks are read from
  // this field.
  currentViewCommand_ = id;
  ShellView* view = viewFactory_ ? viewFactory_->MakeView(id, this) : nullptr;
  if (!view) {
    // The old view stays installed, but 0 matches no view command: no view item is checked, each
    // view can be asked for again, and RecreateView falls back to the picture view.
    currentViewCommand_ = 0;
    return;
  }
  pictureToolbar_->setVisible(pictureToolbar);
  view->OnInitialUpdate();
  InstallView(view);
}

// Replaces the view by a new one of the same kind. If that kind cannot be made, the picture view
// is tried; if that fails too, the old view stays. Unlike CreateFirstView and SwitchView, it does
// not call OnInitialUpdate.
void CMainFrame::RecreateView() {
  if (!activeView_ || currentViewCommand_ == 0) {
    currentViewCommand_ = kCommandViewPicture;
    pictureToolbar_->setVisible(true);
  }
  ShellView* view = viewFactory_ ? viewFactory_->MakeView(currentViewCommand_, this) : nullptr;
  if (!view) {
    currentViewCommand_ = kCommandViewPicture;
    pictureToolbar_->setVisible(true);
    view = viewFactory_ ? viewFactory_->MakeView(currentViewCommand_, this) : nullptr;
  }
  if (view) InstallView(view);
}

void CMainFrame::InstallView(ShellView* view) {
  ShellView* old = activeView_;
  if (old) old->OnActivateView(false);
  // The new view is the active one, for the routing and for the document,
  // before the old one goes: nothing ever refers to a destroyed view.
  activeView_ = view;
  router_.SetTarget(CommandRouter::kViewSlot, view);
  // deleteLater only queues the deletion, so an old view taken out here still exists while
  // viewActivated_ runs. The direct delete below then drops the queued one.
  if (QWidget* previous = takeCentralWidget(); previous && previous != view) previous->deleteLater();
  setCentralWidget(view);
  view->OnActivateView(true);
  if (viewActivated_) viewActivated_(view);
  if (old && old != view) {
    old->hide();
    delete old;
  }
  view->setFocus();
  // The toolbar shows which view is the one now.
  actions_->Update();
}

void CMainFrame::OnDisableHdr() {
  // The cast gives null both without a view and for a view that lacks the switch; the command then
  // does nothing.
  auto* picture = dynamic_cast<PictureHdrSwitch*>(activeView_.data());
  if (!picture) return;
  picture->SetHdrDisabled(!picture->IsHdrDisabled());
  WriteSettingsInt(kDisableHdrSetting, picture->IsHdrDisabled() ? 1 : 0);
  // The mode is read before SelectRenderMode, so that the picture is invalidated only when the
  // switch changed how it is traced.
  const int before = picture->TraceMode();
  picture->SelectRenderMode(true);
  if (picture->TraceMode() != before) picture->InvalidatePicture(8);
}

void CMainFrame::UpdateDisableHdr(CommandState& state) const {
  if (const auto* picture = dynamic_cast<const PictureHdrSwitch*>(activeView_.data())) {
    state.enabled = picture->IsHdrUsable();
    state.checked = picture->IsHdrDisabled();
    return;
  }
  // Only the picture view has the switch's flags: elsewhere the item shows
  // the stored setting and cannot be changed.
  state.enabled = false;
  // An absent setting reads as 0, which leaves the item unchecked.
  state.checked = ReadSettingsInt(kDisableHdrSetting) != 0;
}

void CMainFrame::SetDocumentTitle(const QString& documentName) {
  const QString name = documentName.isEmpty() ? QStringLiteral("Untitled") : documentName;
  setWindowTitle(name + " - " + TemplatePart(0));
}

void CMainFrame::ShowRecentFiles(const RecentFileList& files) {
  for (QAction* action : recentFileActions_) {
    fileMenu_->removeAction(action);
    // Deletion waits for the event loop, because the list may be rebuilt while one of these
    // actions is still emitting triggered.
    action->deleteLater();
  }
  recentFileActions_.clear();
  recentFilePlaceholder_->setVisible(files.Size() == 0);
  const QFontMetrics metrics(fileMenu_->font());
  for (int i = 0; i < files.Size(); ++i) {
    const QString path = QString::fromStdString(files.At(i));
    QString shown = metrics.elidedText(path, Qt::ElideMiddle, kRecentFileTextWidth);
    // A single "&" would mark a mnemonic: "R&D" is written "R&&D" and shown as "R&D". Doubling
    // after the elision keeps the extra characters out of the measured width.
    shown.replace('&', "&&");
    // The path is filled in last, so a "%1" within it is not taken for a place marker. For i = 0
    // the text begins with "&1", which makes the digit the mnemonic.
    auto* action = new QAction(QString("&%1 %2").arg(i + 1).arg(shown), this);
    action->setStatusTip(CommandActions::PromptOf(kCommandRecentFileFirst + i));
    action->setToolTip(path);
    // The action carries the position, not the path: the third file routes the first id plus 2.
    // The menu must therefore be rebuilt whenever the list changes.
    const int id = kCommandRecentFileFirst + i;
    connect(action, &QAction::triggered, this, [this, id] { router_.Route(id); });
    fileMenu_->insertAction(recentFilePlaceholder_, action);
    recentFileActions_.append(action);
  }
}

void CMainFrame::UpdateCommandStates() { actions_->Update(); }

void CMainFrame::OnEstimateTimer() {
  const EstimateState state = estimateState_ ? estimateState_() : EstimateState::kComputed;
  estimatePane_->setText(QString::fromStdString(estimateStatus_.Tick(state)));
  // repaint draws at once instead of queuing a paint event, so the new text does not wait for the
  // event loop.
  estimatePane_->repaint();
}

std::unique_ptr<QMenu> CMainFrame::MakeDropDownMenu(int menuId, int imagesId, const std::vector<int>& removed,
                                                    QWidget* parent) {
  auto menu = std::make_unique<QMenu>(parent);
  FillMenu(menu.get(), FindMenuResource(menuId)->entries.front().items);
  const ToolbarResource* images = FindToolbarResource(imagesId);
  std::function<void(QMenu*)> prepare = [&](QMenu* m) {
    for (QAction* action : m->actions()) {
      const int id = CommandActions::CommandOf(action);
      if (std::find(removed.begin(), removed.end(), id) != removed.end()) {
        // This only takes the action off the menu; the action itself belongs to actions_ and is
        // used elsewhere. The loop runs over a copy of the list, so removing is harmless to it.
        m->removeAction(action);
        continue;
      }
      if (action->menu()) prepare(action->menu());
      if (id != 0 && images &&
          std::find(images->commands.begin(), images->commands.end(), id) != images->commands.end()) {
        action->setIcon(CommandIcon(id, QSize(images->imageWidth, images->imageHeight)));
      }
    }
    actions_->Update(m->actions());
  };
  prepare(menu.get());
  return menu;
}

void CMainFrame::ShowDropDownMenu(int menuId, int imagesId, QToolBar* toolbar, int buttonId,
                                  const std::vector<int>& removed) {
  const std::unique_ptr<QMenu> menu = MakeDropDownMenu(menuId, imagesId, removed, this);
  // The window's top left corner serves when there is no toolbar or it has no button for the
  // command.
  QPoint at = mapToGlobal(QPoint(0, 0));
  if (QWidget* button = toolbar ? toolbar->widgetForAction(actions_->Action(buttonId)) : nullptr) {
    at = button->mapToGlobal(QPoint(0, button->height()));
  }
  // exec returns only when the menu has closed, so the menu can be destroyed at the end of this
  // function.
  menu->exec(at);
}

// postEvent may be called from any thread and takes ownership of the event; the command is routed
// later, in event(), on the window's own thread.
void CMainFrame::PostCommand(int id) { QCoreApplication::postEvent(this, new CommandEvent(id)); }

bool CMainFrame::event(QEvent* event) {
  if (event->type() == CommandEvent::Kind()) {
    router_.Route(static_cast<CommandEvent*>(event)->Id());
    return true;
  }
  return QMainWindow::event(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Any URL is welcome while dragging; whether it is a local file is tested at the drop.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  // Only files on this machine; the first one is opened.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (!url.isLocalFile()) continue;
    event->acceptProposedAction();
    if (fileDropped_) fileDropped_(url.toLocalFile());
    return;
  }
}

}  // namespace gem
