#pragma once
// Turns what the model and its link tell their views into Qt signals, so windows connect to the
// changes they show.

#include <QObject>
#include <QString>

#include "app/model_observer.h"
#include "link/link_io.h"

namespace bw::gui {

class ModelSignals : public QObject, public LinkView, public ModelObserver {
    Q_OBJECT
  public:
    using QObject::QObject;

    // LinkView
    void StatusChanged(const std::string& text) override {
        emit statusChanged(QString::fromStdString(text));
    }
    void ProgressChanged(const ProgressBar& bar) override {
        emit progressChanged(bar.Max, bar.Position);
    }
    void ScreenChanged() override { emit screenChanged(); }
    void Finished(LinkOperation op, LinkOutcome outcome) override { emit finished(op, outcome); }

    // ModelObserver
    void ModelChanged(ModelChange change) override { emit modelChanged(change); }

  signals:
    void statusChanged(const QString& text);
    void progressChanged(int max, int position);
    void screenChanged();
    void finished(bw::LinkOperation op, bw::LinkOutcome outcome);
    void modelChanged(bw::ModelChange change);
};

} // namespace bw::gui
