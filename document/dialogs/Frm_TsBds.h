#pragma once

#include "document/tdockey.h"
#include "document/tfeishubds.h"
#include "document/tyachibds.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <memory>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;

// "特殊表达式": edits one special expression (a fraction or a four-quadrant expression) with a live
// preview. On OK, Key holds the element (the caller's, or one the dialog made) and Picture the
// expression as drawn.
class Tfm_TsBds : public QDialog {
    Q_OBJECT
public:
    static constexpr int PreviewWidth = 169;
    static constexpr int PreviewHeight = 137;

    Tfm_TsBds(QWidget *owner, TDocKey *key);
    ~Tfm_TsBds() override;

    TDocKey *Key;
    QImage Picture;

    const QFont &WorkFont() const { return m_workFont; }
    const QColor &WorkColor() const { return m_workColor; }
    const QImage &Preview() const { return m_preview; }
    // Redraws the expression of the chosen kind and its preview.
    void Redraw();

    QListWidget *ListBox1;
    QStackedWidget *Notebook1;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QCheckBox *ch_ShowLine;
    QLineEdit *edt_topleft;
    QLineEdit *edt_toprighte;
    QLineEdit *edt_butleft;
    QLineEdit *edt_burighte;
    QFontComboBox *suiFontComboBox1;
    QComboBox *suiFontSizeComboBox1;
    QComboBox *suiColorBox1;
    QPushButton *Button3;
    QLabel *Image1;
    QPushButton *Button1;
    QPushButton *Button2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void Button1Click();
    void chooseKind(int row);
    void fillSizes(const QString &family);
    void setFontControls(const QString &family, int size, const QColor &color);
    void takeControls();
    QColor boxColor() const;
    bool isFraction() const;

    std::unique_ptr<TDocKey> m_ownKey;
    QFont m_workFont;
    QColor m_workColor = Qt::black;
    TFeiShuBds m_fraction;
    TYaChiBDS m_quadrants;
    QImage m_preview;
    bool m_shown = false;
};
