#pragma once
// CGemInfoView: the "General information" view, a read-only text that fills
// the view and shows the report on the document's stone (GemReport.h). The
// report is made anew whenever the view is created, updated or refreshed by
// the document, and only while the main frame shows this view.

#include <QPlainTextEdit>

#include <functional>

#include "app/ShellView.h"
#include "document/DocumentView.h"

namespace gem {

class CGemDoc;

class CGemInfoView : public ShellView, public DocumentView {
public:
  // shownViewCommand: the main frame's current View command (the report is
  // made only while it is 32772).
  CGemInfoView(CGemDoc* document, std::function<int()> shownViewCommand, QWidget* parent);
  ~CGemInfoView() override;

  void OnInitialUpdate() override { RefreshReport(); }

  DocumentViewKind Kind() const override { return DocumentViewKind::kReport; }
  void Refresh() override { RefreshReport(); }

  void RefreshReport();
  QString ReportText() const { return text_->toPlainText(); }
  QPlainTextEdit* TextControl() const { return text_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void SetTabStops();

  CGemDoc* document_;
  std::function<int()> shownViewCommand_;
  QPlainTextEdit* text_;
};

}  // namespace gem
