#pragma once
// The document as the second target of the command routing: the commands
// CGemDoc takes (movie, lighting presets, rotation presets, help, and the
// save commands it keeps disabled) reach it through this adapter.

#include "app/CommandTarget.h"

namespace gem {

class CGemDoc;

class DocumentCommandTarget : public CommandTarget {
public:
  // Null: no document, no command taken.
  void SetDocument(CGemDoc* document) { document_ = document; }
  CGemDoc* Document() const { return document_; }

  bool HasCommand(int id) const override;
  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;

private:
  CGemDoc* document_ = nullptr;
};

}  // namespace gem
