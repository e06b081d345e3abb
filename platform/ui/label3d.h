#pragma once
// A label whose text stands out of its ground (raised) or is pressed into it
// (sunken): a light and a dark copy of the text, a few pixels apart, under
// the text itself. Several lines are allowed (CR LF, LF or word wrap), in
// the label's alignment. A single line too wide for the label is narrowed
// to fit rather than cut at its ends.

#include <QLabel>

namespace platform::ui {

class Label3D : public QLabel {
    Q_OBJECT
    Q_PROPERTY(Effect effect READ effect WRITE setEffect)

public:
    enum class Effect { Flat, Raised, Sunken };
    Q_ENUM(Effect)

    explicit Label3D(QWidget *parent = nullptr);
    Label3D(const QString &text, Effect effect, QWidget *parent = nullptr);

    Effect effect() const { return effect_; }
    void setEffect(Effect effect);

    // How far the light and dark copies lie from the text, in pixels.
    int depth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A wrapped text is wrapped in the room its copies leave, and the
    // height counts them.
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The text as it is drawn: CR LF and lone CR become line breaks.
    QString drawnText() const;

    Effect effect_ = Effect::Flat;
};

} // namespace platform::ui
