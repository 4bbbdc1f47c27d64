/*
 * Builds the Preferences dialog as one lazily created instance whose pointer clears itself when
 * the dialog is deleted on close. The constructor places the controls at fixed positions, then
 * fills them from Global_variables through the _Open methods. OK reads the field and radio buttons
 * back into those globals, announces the change through SettingsNotice and writes the preferences
 * file; Cancel and reject only close.
 */
#include "app/PrefWin.h"

#include "app/SettingsNotice.h"
#include "mainwindow/MainWindowInterface.h"
#include "platform/Notifier.h"
#include "platform/PixelFont.h"
#include "records/Global_variables.h"
#include "storage/Preferences.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace gv = Global_variables;

PrefWin* PrefWin::instance()
{
    // WA_DeleteOnClose deletes the dialog on close and the destructor clears s_instance, so the
    // next call builds a fresh dialog filled from the current settings.
    if (!s_instance)
        s_instance = new PrefWin;
    return s_instance;
}

// Unlike instance(), never creates a dialog; null while none exists.
PrefWin* PrefWin::existing() { return s_instance; }

PrefWin::PrefWin() : QDialog(MainWindowInterface::currentDialogParent(), Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("PrefWin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Preferences"));
    setModal(true);
    setFixedSize(363, 170);
    setFont(PixelFont::sized(PixelFont::SystemPixels));

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(20, 14, 323, 110);
    // The controls inside the group box are placed in window coordinates.
    auto inBox = [](int x, int y, int w, int h) { return QRect(x - 20, y - 14, w, h); };
    StaticText2 = new QLabel(QStringLiteral("Measurement:"), GroupBox1);
    StaticText2->setGeometry(inBox(39, 31, 116, 20));
    RadioButton1 = new QRadioButton(QStringLiteral("Metric"), GroupBox1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(inBox(149, 31, 79, 20));
    RadioButton2 = new QRadioButton(QStringLiteral("U.S."), GroupBox1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(inBox(240, 31, 74, 20));
    // U.S. is the starting choice; RadioButton1_Open switches to Metric only for system 2, so any
    // other stored value shows U.S.
    RadioButton2->setChecked(true);
    StaticText1 = new QLabel(QStringLiteral("Max Caches:"), GroupBox1);
    StaticText1->setGeometry(inBox(39, 68, 98, 20));
    // The "1000" is replaced straight away by EditField1_Open with the stored limit.
    EditField1 = new QLineEdit(QStringLiteral("1000"), GroupBox1);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(inBox(149, 67, 63, 22));
    EditField1->setToolTip(QStringLiteral("Limit the maximum number of caches to display. Enter 0 for no limit."));
    PushButton1 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(175, 138, 80, 20);
    // With Cancel not auto-default, Return in the field goes to OK, the default button.
    PushButton1->setAutoDefault(false);
    PushButton2 = new QPushButton(QStringLiteral("OK"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(267, 138, 80, 20);
    PushButton2->setDefault(true);

    // These must run after the controls above exist, since they write into them.
    EditField1_Open();
    RadioButton1_Open();

    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    // Escape and the close box end the dialog like Cancel: nothing is stored.
    connect(this, &QDialog::rejected, this, [this] { close(); });
}

PrefWin::~PrefWin()
{
    // Only the instance that s_instance names clears it.
    if (s_instance == this)
        s_instance = nullptr;
}

void PrefWin::EditField1_Open() { EditField1->setText(QString::number(gv::showLimit)); }

void PrefWin::RadioButton1_Open()
{
    if (gv::measurementSystem == 2)
        RadioButton1->setChecked(true);
}

qint32 PrefWin::wholeNumberOf(const QString& text)
{
    // Matches optional whitespace, a sign, then digits with an optional point or a point and
    // digits, then an optional exponent; "  12.7km" yields "12.7", "abc" no match.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch m = leadingNumber.match(text);
    if (!m.hasMatch())
        return 0;
    // trunc cuts toward zero: "12.7" gives 12, "-3.9" gives -3.
    const double value = std::trunc(m.captured(1).toDouble());
    // A non-finite value is clamped to the 32-bit limit of its sign.
    if (!std::isfinite(value))
        return value > 0 ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint32>::min();
    // Out-of-range values clamp: "5000000000" gives 2147483647.
    if (value >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (value <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

void PrefWin::PushButton2_Action()
{
    // An empty or non-numeric field stores 0, which the tooltip names as no limit.
    gv::showLimit = wholeNumberOf(EditField1->text());
    gv::measurementSystem = RadioButton1->isChecked() ? 2 : 1;
    // The signal goes out before the file is written, so other windows follow the new settings
    // even when saving fails.
    emit SettingsNotice::instance().unitsChanged();
    QString error;
    if (!Preferences::save(&error))
        beepAndMessage(
            Preferences::saveFailureText(error, QStringLiteral("The new settings are in use but not stored.")));
    close();
}

void PrefWin::PushButton1_Action() { close(); }
