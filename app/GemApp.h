#pragma once
// CGemApp: the program's application object. InitInstance starts the
// program in this order: the version numbers, the settings and the nine
// recent files, the scramble table of the gem files (the setting "Scramble
// Table"), the cut registry filled with the built-in and plug-in cuts,
// the document with its main frame and first view (the picture), the
// command line (a file name opens that file; otherwise the new document
// holds the default brilliant), the main window shown at its last size and
// place and open to dropped files; the commands that workers post to the
// main window reach the command routing. In idle time it advances a playing
// movie; ExitInstance saves the settings (the window's size and place among
// them) and lets the cut registry go. A quit while the HDR library makes a
// picture it cannot cut short saves the settings and ends the program at
// once, without waiting for the picture.
//
// It is the last target of the command routing: New, Open, the recent
// files, About and Exit. What would replace the document while the picture
// view's HDR picture is in use (a save waits for its refinement) comes once
// the picture is free (PictureInUse.h).

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "app/AppVersion.h"
#include "app/CommandMap.h"
#include "app/CommandRouter.h"
#include "app/DocumentCommandTarget.h"
#include "app/RecentFileList.h"
#include "app/ViewFactory.h"
#include "app/WindowPlacement.h"
#include "document/DocumentServices.h"

namespace gem {

class CGemDoc;
class CMainFrame;
class CutRegistry;
class IdlePump;
class IniSettings;
class MessageBoxSink;

struct AppStartOptions {
  // The settings file; empty: the user's own.
  QString settingsFile;
  bool showWindow = true;
  // Messages go to message boxes; off, the installed sink is kept (tests).
  bool messageBoxes = true;
  // Idle-time work runs; off, tests call OnIdle themselves.
  bool idlePump = true;
  // Changes the services every document gets (tests give an estimator of
  // their own).
  std::function<void(DocumentServices&)> adjustDocumentServices;
};

class CGemApp : public CommandMap {
public:
  CGemApp();
  ~CGemApp() override;
  CGemApp(const CGemApp&) = delete;
  CGemApp& operator=(const CGemApp&) = delete;

  // arguments: the command line without the program's name. False when the
  // program cannot start (no main window could be made).
  bool InitInstance(const QStringList& arguments, const AppStartOptions& options = {});
  int ExitInstance();
  // With count > 0 the document's idle work (the movie), else the
  // general idle work (the toolbars' states); whether more idle time is wanted.
  bool OnIdle(int count);

  CGemDoc* GetDocument() const { return document_.get(); }
  CMainFrame* MainFrame() const { return frame_.get(); }
  CutRegistry* GetCutRegistry() const { return registry_.get(); }
  const AppVersion& Version() const { return version_; }
  const RecentFileList& RecentFiles() const { return recentFiles_; }
  CommandRouter& Router() { return router_; }

  // Opening a document: the file replaces the open
  // document's stone; false when it cannot be read (the open document then
  // stays as it was).
  bool OpenDocumentFile(const QString& path);
  // A new document holding the default brilliant.
  void NewDocument();
  // Who chooses the file of File > Open (a file dialog unless set), given
  // the folder to start in.
  using OpenFileChooser = std::function<QString(const QString& startFolder)>;
  void SetOpenFileChooser(OpenFileChooser chooser) { chooseFile_ = std::move(chooser); }
  // The window's last size and place and the folder a file was last
  // opened from, as the settings keep them.
  const WindowPlacement& Placement() const { return placement_; }

private:
  class Views;

  void RegisterCommands();
  void CreateFrame();
  void DestroyFrame();
  void OnFileOpen();
  void OnOpenRecentFile(int id);
  void OnAppAbout();
  void AfterDocumentChanged(const QString& title);
  // True when the picture of the view shown is in use: the action, which
  // would replace the document, comes later (PictureInUse.h).
  bool PutOffWhilePictureInUse(std::function<void()> again);
  // The recent files and the window's size and place, written out.
  void SaveSettings();
  // Ends the program during an HDR picture that cannot be cut short.
  [[noreturn]] void QuitAtOnce();
  std::unique_ptr<CGemDoc> MakeDocument() const;

  AppVersion version_;
  std::unique_ptr<IniSettings> settings_;
  std::unique_ptr<MessageBoxSink> messages_;
  RecentFileList recentFiles_;
  std::unique_ptr<CutRegistry> registry_;
  std::unique_ptr<CGemDoc> document_;
  CommandRouter router_;
  DocumentCommandTarget documentTarget_;
  std::unique_ptr<Views> views_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<IdlePump> idle_;
  OpenFileChooser chooseFile_;
  WindowPlacement placement_;
  std::function<void(DocumentServices&)> adjustServices_;
};

}  // namespace gem
