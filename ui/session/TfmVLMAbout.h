#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;

namespace krv3 {

// "Acerca del Sistema": who makes the program and how to reach them. The maker's web page and
// two social-network pages are links that open in the default browser.
class TfmVLMAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TfmVLMAbout(QWidget* parent = nullptr);

    // The three links, in the order shown.
    static QList<QUrl> enlaces();
    QList<QLabel*> enlaceLabels() const { return links_; }
    // Opens a link; the desktop's browser unless a test replaces it.
    void setAbridor(std::function<bool(const QUrl&)> abre) { abre_ = std::move(abre); }

  private:
    QList<QLabel*> links_;
    std::function<bool(const QUrl&)> abre_;
};

} // namespace krv3
