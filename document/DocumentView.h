#pragma once
// DocumentView: what the document asks of the view the main frame shows.
// The desktop shell implements it for its three views and tells the
// document which one is shown (CGemDoc::SetActiveView) whenever that
// changes, the first view included, and clears it before the view goes.
// Operations a kind of view has no use for do nothing.

#include <cstdint>

namespace gem {

enum class DocumentViewKind { kPicture, kReport, kCutQuality };

// Update flags of the picture: make the traced layer anew.
inline constexpr std::uint32_t kRedrawPicture = 0x8;

class DocumentView {
public:
  virtual ~DocumentView() = default;
  virtual DocumentViewKind Kind() const = 0;

  // --- the picture view ---
  virtual void SetMovieTimer(bool /*on*/) {}
  virtual void InvalidatePicture(std::uint32_t /*flags*/) {}
  // The movie frame pacing at idle time; non-zero asks for more idle time.
  virtual int AdvanceMovieOnIdle(int /*idleCount*/) { return 0; }
  // Chooses HDR or traced rendering: checkLighting false after a file's
  // HDR settings were read, true after a lighting choice.
  virtual void SelectRenderMode(bool /*checkLighting*/) {}
  virtual void FitViewToStone() {}
  // Lays the picture out again for the view's client size.
  virtual void ResizeToClient() {}
  // The view's own answers: whether it can render HDR, whether the user
  // switched HDR rendering off ("Disable HDR Rendering"), and whether it
  // renders HDR (available and not switched off).
  virtual bool IsHdrAvailable() const { return false; }
  virtual bool IsHdrRenderingDisabled() const { return false; }
  virtual bool IsHdrRenderingOn() const { return false; }

  // --- the report view and the cut-quality form: show the document anew ---
  virtual void Refresh() {}
};

}  // namespace gem
