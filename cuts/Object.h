#pragma once

namespace gem {

// OBJECT: the root of the object model and the first base of every cut.
// It carries a class name, an empty object name and a chain of attachment
// records. Nothing in the cut models attaches records; the chain exists so
// that a cut's destruction releases whatever another module hung on it, in
// a fixed order (see DIAMOND's destructor).

class OBJECT;

// One record on an object's attachment chain. It may reach an attached
// object through a holder slot; destroying the record unlinks it from its
// owner's chain.
class AttachmentRecord {
public:
  // Links the record at the head of owner's chain.
  AttachmentRecord(OBJECT* owner, OBJECT** holder);
  virtual ~AttachmentRecord();
  AttachmentRecord(const AttachmentRecord&) = delete;
  AttachmentRecord& operator=(const AttachmentRecord&) = delete;

  AttachmentRecord* Next() const { return next_; }
  // The slot through which the attached object is reached; may be null.
  OBJECT** Holder() const { return holder_; }

private:
  friend class OBJECT;
  OBJECT* owner_;
  AttachmentRecord* next_ = nullptr;
  OBJECT** holder_;
};

class OBJECT {
public:
  OBJECT() = default;
  OBJECT(const OBJECT&) = delete;
  OBJECT& operator=(const OBJECT&) = delete;
  // Destroys the attachment records one by one from the head.
  virtual ~OBJECT();

  // 0 for the root; every cut class answers its own type id.
  virtual int GetTypeId() const { return 0; }
  virtual const char* GetName() const { return ""; }
  virtual const char* GetObjectClassName() const { return "OBJECT"; }

  AttachmentRecord* FirstAttachment() const { return attachments_; }

private:
  friend class AttachmentRecord;
  AttachmentRecord* attachments_ = nullptr;
};

}  // namespace gem
