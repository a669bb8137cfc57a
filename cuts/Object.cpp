/*
 * Keeps attachment records on a singly linked chain, added at the head; a destroyed record unlinks
 * itself, which is what ends ~OBJECT's delete loop.
 */
#include "cuts/Object.h"

namespace gem {

AttachmentRecord::AttachmentRecord(OBJECT* owner, OBJECT** holder) : owner_(owner), holder_(holder) {
  next_ = owner_->attachments_;
  owner_->attachments_ = this;
}

AttachmentRecord::~AttachmentRecord() {
  for (AttachmentRecord** link = &owner_->attachments_; *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

OBJECT::~OBJECT() {
  while (attachments_) delete attachments_;
}

}  // namespace gem
