#include "app/GemApp.h"

#include <QFileDialog>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

#include "app/AboutDialog.h"
#include "app/CommandIds.h"
#include "app/FileDialogSize.h"
#include "app/GemInfoView.h"
#include "app/GemPerformanceView.h"
#include "app/GemView.h"
#include "app/HelpPages.h"
#include "app/HostServices.h"
#include "app/IdlePump.h"
#include "app/IniSettings.h"
#include "app/MainFrame.h"
#include "app/MessageBoxSink.h"
#include "app/PictureInUse.h"
#include "app/QtText.h"
#include "app/RefiningStatus.h"
#include "app/RenderWait.h"
#include "app/ReplacingFile.h"
#include "cuts/CutRegistry.h"
#include "cuts/plugins/PluginCutSource.h"
#include "document/GemDocument.h"
#include "document/OstravelStream.h"
#include "optics/hdr/HdrModule.h"
#include "platform/PostCommand.h"
#include "platform/StringTable.h"
#include "platform/strings/ShellStringIds.h"

namespace gem {
namespace {

// The open dialog's filter: the document type's, then every file.
QString OpenFilter() {
  const QStringList parts = ResourceText(kDocumentTemplateString).split('\n');
  return parts.value(3) + ";;All Files (*)";
}

// The file the user picks in the Open dialog, starting in folder; empty
// when the dialog is cancelled.
QString ChooseFileToOpen(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent, QStringLiteral("Open"), folder, OpenFilter());
  dialog.setFileMode(QFileDialog::ExistingFile);
  FitFileDialog(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace

// The views the frame shows, made for the application's document of the
// moment, and the picture view's HDR picture kept while another view is
// shown.
class CGemApp::Views : public ViewFactory, public HdrPictureKeeper {
public:
  explicit Views(CGemApp& app) : app_(app) {}

  bool CanMakeView(int viewCommand) const override {
    return viewCommand == kCommandViewPicture || viewCommand == kCommandViewReport ||
           viewCommand == kCommandViewQuality;
  }

  ShellView* MakeView(int viewCommand, QWidget* parent) override {
    CGemDoc* document = app_.GetDocument();
    if (!document) return nullptr;
    switch (viewCommand) {
      case kCommandViewPicture: return new CGemView(*document, parent, this);
      case kCommandViewReport: {
        CMainFrame* frame = app_.MainFrame();
        return new CGemInfoView(
            document, [frame] { return frame ? frame->CurrentViewCommand() : 0; }, parent);
      }
      case kCommandViewQuality: return new CGemPerformanceView(document, parent);
      default: return nullptr;
    }
  }

  std::unique_ptr<HdrPicture> TakeKept(const CGemDoc& document) override {
    if (kept_ && &kept_->Document() != &document) kept_.reset();
    return std::move(kept_);
  }

  // Kept only for the application's document, while a view of another
  // kind takes the frame: a picture view made in its place (another file)
  // has its own picture, and a frame that goes takes its views' pictures.
  void Keep(std::unique_ptr<HdrPicture> picture) override {
    CMainFrame* frame = app_.MainFrame();
    if (!frame || &picture->Document() != app_.GetDocument() || dynamic_cast<CGemView*>(frame->ActiveView()))
      return;
    kept_ = std::move(picture);
  }

  // Before the document it shows goes. The status bar said how far its
  // refinement got: nothing is paused any more.
  void ForgetKept() {
    if (!kept_) return;
    kept_.reset();
    if (CMainFrame* frame = app_.MainFrame()) ShowPausedRefiningStatus(*frame, false, 0, 0);
  }

private:
  CGemApp& app_;
  std::unique_ptr<HdrPicture> kept_;
};

CGemApp::CGemApp() { RegisterCommands(); }

CGemApp::~CGemApp() {
  RenderWait::SetQuitNow({});
  // The views go before the document they show, the document before the
  // registry its cut came from.
  idle_.reset();
  DestroyFrame();
  if (views_) views_->ForgetKept();
  document_.reset();
  if (registry_ && ApplicationCutRegistry() == registry_.get()) SetApplicationCutRegistry(nullptr);
  registry_.reset();
  if (messages_) InstallMessageSink(nullptr);
  if (settings_) InstallSettings(nullptr);
}

void CGemApp::RegisterCommands() {
  On(kCommandFileNew, [this](int) { NewDocument(); });
  On(kCommandFileOpen, [this](int) { OnFileOpen(); });
  On(kCommandRecentFileFirst, kCommandRecentFileLast, [this](int id) { OnOpenRecentFile(id); });
  OnUpdate(kCommandRecentFileFirst, kCommandRecentFileLast, [this](int id, CommandState& state) {
    state.enabled = id - kCommandRecentFileFirst < recentFiles_.Size();
  });
  On(kCommandAppAbout, [this](int) { OnAppAbout(); });
  On(kCommandAppExit, [this](int) {
    if (frame_) frame_->close();
  });
}

bool CGemApp::InitInstance(const QStringList& arguments, const AppStartOptions& options) {
  // 1. The program's own version, compiled in.
  version_ = ProgramVersion();
  adjustServices_ = options.adjustDocumentServices;
  // A save beyond the file-size limit fails and says so instead of ending
  // the program.
  LetWritesPastTheFileSizeLimitFail();
  // 2. The settings, and the nine files opened last; what the settings
  // have to say about their file is shown in a message box already.
  if (options.messageBoxes) {
    messages_ = std::make_unique<MessageBoxSink>();
    InstallMessageSink(messages_.get());
  }
  settings_ = options.settingsFile.isEmpty() ? std::make_unique<IniSettings>()
                                             : std::make_unique<IniSettings>(options.settingsFile);
  InstallSettings(settings_.get());
  recentFiles_.Load(*settings_);
  placement_.Load(*settings_);
  // The scramble table of the gem files, before any file is read (the
  // command line's too): the setting's, or ours when it holds none.
  UseScrambleTableSetting(*settings_);
  // 3. The cut registry: the built-in cuts, then the plug-ins of "Cuttings"
  // beside the program.
  registry_ = std::make_unique<CutRegistry>(std::make_unique<PluginCutSource>());
  registry_->RegisterCutTypes();
  SetApplicationCutRegistry(registry_.get());
  // 4. The document (a new one holds the default brilliant), its frame and
  // the picture view. The program registers no file types while it runs:
  // its installation gives the desktop its ".gem" type.
  document_ = MakeDocument();
  documentTarget_.SetDocument(document_.get());
  router_.SetTarget(CommandRouter::kDocumentSlot, &documentTarget_);
  router_.SetTarget(CommandRouter::kApplicationSlot, this);
  CreateFrame();
  placement_.Restore(*frame_);
  if (!frame_->CreateFirstView()) return false;
  // 5. The command line: a file name opens that file. One that cannot be
  // read leaves the new document, and the program runs on.
  AfterDocumentChanged(QString());
  for (const QString& argument : arguments) {
    if (argument.startsWith('-')) continue;
    OpenDocumentFile(argument);
    break;
  }
  // 6. The HDR library's host services.
  SetHostWindow(frame_.get());
  if (IHdrLibrary* library = HdrLibrary()) library->SetHostServices(GetAuxGUI());
  // A quit while the HDR library makes a picture it cannot cut short does
  // not wait for it.
  RenderWait::SetQuitNow([this] { QuitAtOnce(); });
  // 7. The main window.
  if (messages_) messages_->SetOwner(frame_.get());
  if (options.showWindow) frame_->show();
  frame_->UpdateCommandStates();
  if (options.idlePump) {
    idle_ = std::make_unique<IdlePump>([this](int count) { return OnIdle(count); });
    idle_->Start();
  }
  return true;
}

std::unique_ptr<CGemDoc> CGemApp::MakeDocument() const {
  DocumentServices services = ProgramDocumentServices();
  services.cutRegistry = registry_.get();
  services.openHelpPage = [](std::string_view page) { OpenHelpPage(page); };
  if (adjustServices_) adjustServices_(services);
  return std::make_unique<CGemDoc>(std::move(services));
}

void CGemApp::CreateFrame() {
  views_ = std::make_unique<Views>(*this);
  frame_ = std::make_unique<CMainFrame>(router_);
  frame_->SetViewFactory(views_.get());
  frame_->SetViewActivated([this](ShellView* view) {
    if (document_) document_->SetActiveView(dynamic_cast<DocumentView*>(view));
  });
  frame_->SetEstimateQuery([this] {
    if (document_ && !document_->IsEstimatePossible()) return EstimateState::kImpossible;
    const DocumentEstimator* estimator = document_ ? document_->GetEstimator() : nullptr;
    if (estimator && estimator->IsRunning()) return EstimateState::kRunning;
    return estimator && estimator->HasFailed() ? EstimateState::kFailed : EstimateState::kComputed;
  });
  frame_->SetFileDropped([this](const QString& path) { OpenDocumentFile(path); });
  // Workers (the estimate's) post their commands to the main window; they
  // arrive at the command routing on this thread.
  InstallPostCommandHook([frame = frame_.get()](NotifyTarget target, int id) {
    if (target == kMainWindowTarget) frame->PostCommand(id);
  });
}

void CGemApp::DestroyFrame() {
  // No worker posts to the frame once it is going.
  InstallPostCommandHook({});
  frame_.reset();
}

bool CGemApp::PutOffWhilePictureInUse(std::function<void()> again) {
  return frame_ && gem::PutOffWhilePictureInUse(frame_->ActiveView(), frame_.get(), std::move(again));
}

void CGemApp::SaveSettings() {
  if (!settings_) return;
  recentFiles_.Save(*settings_);
  if (frame_) placement_.Take(*frame_);
  placement_.Save(*settings_);
  settings_->Flush();
}

// The picture's thread still reads the document, so nothing is taken down:
// the settings are written as at a normal end, and the program ends here,
// its threads (the picture's, the estimate's) with it.
void CGemApp::QuitAtOnce() {
  SaveSettings();
  std::fflush(nullptr);
  std::quick_exit(EXIT_SUCCESS);
}

int CGemApp::ExitInstance() {
  RenderWait::SetQuitNow({});
  SaveSettings();
  idle_.reset();
  DestroyFrame();
  if (views_) views_->ForgetKept();
  document_.reset();
  documentTarget_.SetDocument(nullptr);
  SetApplicationCutRegistry(nullptr);
  registry_.reset();
  return 0;
}

bool CGemApp::OnIdle(int count) {
  if (count > 0 && document_) return document_->OnIdle(count) != 0;
  // The general idle work: the toolbars follow the command states.
  if (count == 0 && frame_) {
    frame_->UpdateCommandStates();
    return true;
  }
  return false;
}

bool CGemApp::OpenDocumentFile(const QString& path) {
  if (PutOffWhilePictureInUse([this, path] { OpenDocumentFile(path); })) return true;
  const QFileInfo file(path);
  if (!file.isFile() || !file.isReadable()) {
    ShowMessage(
        ("The file \"" + path + "\" cannot be opened: it does not exist or may not be read.").toStdString(),
        MessageIcon::kExclamation);
    return false;
  }
  if (!document_ || !document_->LoadGemFile(file.absoluteFilePath().toStdString())) return false;
  recentFiles_.Add(file.absoluteFilePath().toStdString());
  placement_.SetLastFolder(file.absolutePath());
  if (settings_) {
    recentFiles_.Save(*settings_);
    placement_.Save(*settings_);
  }
  AfterDocumentChanged(file.fileName());
  return true;
}

void CGemApp::NewDocument() {
  if (PutOffWhilePictureInUse([this] { NewDocument(); })) return;
  // The new document takes the old one's place; the view shown is made
  // anew for it before the old document goes.
  std::unique_ptr<CGemDoc> old = std::move(document_);
  if (old) old->SetActiveView(nullptr);
  document_ = MakeDocument();
  documentTarget_.SetDocument(document_.get());
  if (frame_) frame_->RecreateView();
  if (views_) views_->ForgetKept();
  old.reset();
  AfterDocumentChanged(QString());
}

void CGemApp::AfterDocumentChanged(const QString& title) {
  if (!frame_) return;
  frame_->SetDocumentTitle(title);
  frame_->ShowRecentFiles(recentFiles_);
  if (ShellView* view = frame_->ActiveView()) view->OnInitialUpdate();
  frame_->UpdateCommandStates();
}

void CGemApp::OnFileOpen() {
  // The dialog comes once the save that waits has been cancelled.
  if (PutOffWhilePictureInUse([this] { OnFileOpen(); })) return;
  const QString folder = placement_.LastFolder();
  const QString path = chooseFile_ ? chooseFile_(folder) : ChooseFileToOpen(frame_.get(), folder);
  if (!path.isEmpty()) OpenDocumentFile(path);
}

void CGemApp::OnOpenRecentFile(int id) {
  const int index = id - kCommandRecentFileFirst;
  if (index < 0 || index >= recentFiles_.Size()) return;
  // Put off as a whole: a recent file that no longer opens leaves the list.
  if (PutOffWhilePictureInUse([this, id] { OnOpenRecentFile(id); })) return;
  if (!OpenDocumentFile(QString::fromStdString(recentFiles_.At(index)))) {
    recentFiles_.Remove(index);
    if (settings_) recentFiles_.Save(*settings_);
    if (frame_) frame_->ShowRecentFiles(recentFiles_);
  }
}

void CGemApp::OnAppAbout() {
  CAboutDlg about(version_, frame_.get());
  about.exec();
}

}  // namespace gem
