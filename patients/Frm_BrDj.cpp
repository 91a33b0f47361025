/*
 * Registers a new admission, or edits an existing one when the constructor is given its number.
 * buildForm() creates the inputs and enters most of them in m_fields under their lower-case column
 * name; loadAdmission() fills them from a row by that name, and columns() walks the same map to
 * build the SQL parameters that saveClick() passes to Registration. The nurse flag, read once from
 * the profile, selects extra inputs, the birth date's format and how admissions are counted. The
 * form must be built before the lists are filled, and the lists before a row is loaded.
 */
#include "patients/Frm_BrDj.h"

#include "core/access/cemrerror.h"
#include "platform/messageservice.h"
#include "patients/diagnosispicker.h"
#include "patients/registration.h"
#include "patients/sfzreader.h"
#include "patients/tsfzclass.h"
#include "platform/pluginlibrary.h"
#include "core/profile/programprofile.h"
#include "core/db/admissionrow.h"
#include "core/db/tdatabase.h"
#include "core/datamodule/tdmod.h"
#include "core/access/temrrz.h"
#include "core/db/tquery.h"
#include "core/widgets/columnlength.h"
#include "core/widgets/enteredinput.h"
#include "core/widgets/formhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString error = QStringLiteral("错误：");
// Stands for "no date" on the whole round trip: loadAdmission() sets it for a null column, and
// columns() turns it back into an invalid QDateTime.
const QDateTime noTime(QDate(1900, 1, 1), QTime(0, 0));

// One hook shared by all the forms, created on first use.
Tfm_BrDj::CameraHook &cameraHook()
{
    static Tfm_BrDj::CameraHook hook;
    return hook;
}

// Lays out label and field pairs, three to a row, in six layout columns. `cell` is the next free
// slot, counted row by row.
struct Grid {
    QGridLayout *layout;
    int cell = 0;
    void add(QWidget *parent, const QString &label, QWidget *field, int span = 1)
    {
        const int columns = 3;
        // A field that does not fit in the rest of the row starts the next one: at cell 5 with
        // span 2, the cell becomes 6, which is row 2, column 0. The span must not exceed 3.
        if (cell % columns + span > columns)
            cell += columns - cell % columns;
        const int row = cell / columns;
        const int col = cell % columns;
        layout->addWidget(new QLabel(label, parent), row, col * 2, Qt::AlignRight);
        // A span of 2 covers three layout columns: its own field column and the label and field
        // columns of the next slot.
        layout->addWidget(field, row, col * 2 + 1, 1, span * 2 - 1);
        cell += span;
    }
};

// An empty date and time shows blank; the earliest value stands for it.
QDateTimeEdit *dateTimeField(QWidget *parent, const char *name)
{
    auto *d = new QDateTimeEdit(QDateTime::currentDateTime(), parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
    d->setMinimumDateTime(noTime);
    // A blank rather than an empty text, because Qt treats an empty special value text as none and
    // would show the date.
    d->setSpecialValueText(QStringLiteral(" "));
    d->setCalendarPopup(true);
    return d;
}

// Makes an empty box a typed null, so that it reaches the database as NULL and not as an empty
// string.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

} // namespace

Tfm_BrDj::Tfm_BrDj(QWidget *owner, const DocumentContext &context, const QString &zhuYuanNo)
    : QDialog(owner),
      m_context(context),
      m_zhuYuanNo(zhuYuanNo),
      m_nurse(m_context.Profile().patientList.nurseRegistration)
{
    setObjectName(QStringLiteral("fm_BrDj"));
    setWindowTitle(zhuYuanNo.isEmpty() ? QStringLiteral("新增患者信息") : QStringLiteral("修改患者信息"));
    if (TEmrRz *log = TEmrRz::current())
        log->SetModule(QStringLiteral("患者管理"));
    buildForm();
    fillLists();
    cb_ks->setCurrentIndex(cb_ks->findText(m_context.User().deptName));
    if (zhuYuanNo.isEmpty()) {
        cb_doctor->setCurrentIndex(cb_doctor->findText(m_context.User().name));
        // Called directly because the department box signals only when its text changes; if it
        // already stood on this department, the ward would not be set.
        departmentChanged();
    } else {
        loadAdmission();
    }
    // Taken after the lists and the row are in place, so that what the form filled in itself
    // belongs to the opened state that reject() hands to MayReject().
    m_opened = EnteredInput::Of(this);
}

// The exit button, Escape and closing the window all arrive here. MayReject() decides whether the
// dialog closes and is given saveClick() to run; a successful save ends in accept() and does not
// pass through here.
void Tfm_BrDj::reject()
{
    if (EnteredInput::MayReject(this, m_opened, [this] { saveClick(); }))
        QDialog::reject();
}

// Defaulted here, where PluginLibrary is a complete type, because m_reader has to delete it.
Tfm_BrDj::~Tfm_BrDj() = default;

bool Tfm_BrDj::nurse() const
{
    return m_nurse;
}

void Tfm_BrDj::buildForm()
{
    // Each box takes what its column of the admission row holds; a box with a shorter rule of its
    // own (the identity number, the post code) names its length.
    const QString table = QStringLiteral("EMR_DOC_EMR_INFO");
    // A box made here is loaded and saved without further code, because it goes into m_fields; its
    // column must therefore exist in the table.
    auto text = [this, table](QWidget *parent, const QString &column, int maxLength = 0) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("edt_") + column);
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        else
            ColumnLength::Limit(e, table, column);
        // Lower case matters: Field names are compared in that form in columns(), for example
        // "nianling_".
        m_fields.insert(column.toLower(), e);
        return e;
    };
    // Like text(), but for lists. What is loaded and saved is the box's text, not the code of the
    // chosen item, so an editable box can hold a value its list lacks.
    auto choice = [this, table](QWidget *parent, const QString &column, bool editable = true) {
        auto *c = new QComboBox(parent);
        c->setObjectName(QStringLiteral("cb_") + column);
        c->setEditable(editable);
        if (editable)
            ColumnLength::Limit(c, table, column);
        c->setMinimumWidth(120);
        m_fields.insert(column.toLower(), c);
        return c;
    };

    pgc_pages = new QTabWidget(this);
    pgc_pages->setObjectName(QStringLiteral("pgc_pages"));
    auto *page = new QWidget(pgc_pages);
    auto *pageLayout = new QVBoxLayout(page);

    auto *admission = new QGroupBox(QStringLiteral("入院情况"), page);
    Grid a{new QGridLayout(admission)};
    edt_ZhuYuanNo = text(admission, QStringLiteral("ZhuYuanNo"));
    edt_PeopleName = text(admission, QStringLiteral("PeopleName"));
    auto *sex = new QWidget(admission);
    auto *sexRow = new QHBoxLayout(sex);
    sexRow->setContentsMargins(0, 0, 0, 0);
    rb_man = new QRadioButton(QStringLiteral("男"), sex);
    rb_man->setObjectName(QStringLiteral("rb_man"));
    rb_woman = new QRadioButton(QStringLiteral("女"), sex);
    rb_woman->setObjectName(QStringLiteral("rb_woman"));
    rb_man->setChecked(true);
    sexRow->addWidget(rb_man);
    sexRow->addWidget(rb_woman);
    // The department and doctor boxes stay out of m_fields, so the loops over the map pass them
    // by. columns() adds the doctor itself, as both a code and a name.
    cb_ks = new QComboBox(admission);
    cb_ks->setObjectName(QStringLiteral("cb_ks"));
    cb_ks->setMinimumWidth(120);
    cb_doctor = new QComboBox(admission);
    cb_doctor->setObjectName(QStringLiteral("cb_doctor"));
    cb_doctor->setMinimumWidth(120);
    a.add(admission, QStringLiteral("住 院 号:"), edt_ZhuYuanNo);
    a.add(admission, QStringLiteral("姓  名:"), edt_PeopleName);
    a.add(admission, QStringLiteral("性  别:"), sex);
    a.add(admission, QStringLiteral("所属科室："), cb_ks);
    a.add(admission, QStringLiteral("主  治:"), cb_doctor);
    // cb_gzkh stays unset in the other mode, so code outside this branch must test it before use.
    if (nurse()) {
        cb_gzkh = new QComboBox(admission);
        cb_gzkh->setObjectName(QStringLiteral("cb_gzkh"));
        a.add(admission, QStringLiteral("工作卡号"), cb_gzkh);
        // The two lists hold the same users in the same order; each follows the other.
        auto follow = [](QComboBox *list, int index) {
            // The count test covers the time when fillLists() has filled one list and not yet the
            // other. An index of -1 passes it, so clearing one list clears the other.
            if (index < list->count() && list->currentIndex() != index)
                list->setCurrentIndex(index);
        };
        connect(cb_doctor, &QComboBox::currentIndexChanged, cb_gzkh, [this, follow](int i) { follow(cb_gzkh, i); });
        connect(cb_gzkh, &QComboBox::currentIndexChanged, cb_doctor, [this, follow](int i) { follow(cb_doctor, i); });
    }
    a.add(admission, QStringLiteral("床  号:"), text(admission, QStringLiteral("ChuangHao")));
    a.add(admission, QStringLiteral("病 案 号:"), text(admission, QStringLiteral("BingAnHao")));
    a.add(admission, QStringLiteral("门诊号:"), text(admission, QStringLiteral("MenZhenNo")));
    a.add(admission, QStringLiteral("病  区:"), choice(admission, QStringLiteral("BingQu")));
    dt_RuYuanDate = dateTimeField(admission, "dt_RuYuanDate");
    // Entered by hand, since the two helpers make only line edits and combo boxes.
    m_fields.insert(QStringLiteral("ruyuandate"), dt_RuYuanDate);
    a.add(admission, QStringLiteral("入院时间:"), dt_RuYuanDate);
    // A nurse types the count, starting from 1; otherwise the box is read-only and merely shows
    // the count of a loaded row.
    edt_RuYuanCount = new QLineEdit(nurse() ? QStringLiteral("1") : QString(), admission);
    edt_RuYuanCount->setObjectName(QStringLiteral("edt_RuYuanCount"));
    edt_RuYuanCount->setReadOnly(!nurse());
    edt_RuYuanCount->setValidator(new QIntValidator(1, 9999, edt_RuYuanCount));
    a.add(admission, QStringLiteral("入院次数:"), edt_RuYuanCount);
    // Fetches the label that add() has just made, so this must directly follow that call. With 12
    // cells used, the last slot is 11: row 3, layout column 4.
    lbl_RuYuanCount = qobject_cast<QLabel *>(a.layout->itemAtPosition((a.cell - 1) / 3, ((a.cell - 1) % 3) * 2)->widget());
    // Without nurse mode a new admission gets its count while saving, so there is nothing to show
    // yet.
    const bool countShown = nurse() || !m_zhuYuanNo.isEmpty();
    edt_RuYuanCount->setVisible(countShown);
    lbl_RuYuanCount->setVisible(countShown);
    dt_BingShiCaiJiDate = dateTimeField(admission, "dt_BingShiCaiJiDate");
    m_fields.insert(QStringLiteral("bingshicaijidate"), dt_BingShiCaiJiDate);
    a.add(admission, QStringLiteral("病史采集日期:"), dt_BingShiCaiJiDate);
    a.add(admission, QStringLiteral("入院类别:"), choice(admission, QStringLiteral("RuYuanDate_InputMode")));
    a.add(admission, QStringLiteral("入院病情:"), choice(admission, QStringLiteral("RuYuanDate_Str")));
    a.add(admission, QStringLiteral("发病节气："), choice(admission, QStringLiteral("FaBingJieQi")));
    a.add(admission, QStringLiteral("陈 述 人："), choice(admission, QStringLiteral("BingShiSayer")));
    a.add(admission, QStringLiteral("可靠程度:"), choice(admission, QStringLiteral("KeKaoChengDu")));
    auto *diagnosis = new QWidget(admission);
    auto *diagnosisRow = new QHBoxLayout(diagnosis);
    diagnosisRow->setContentsMargins(0, 0, 0, 0);
    edt_RuYuanZhenDuan = text(diagnosis, QStringLiteral("RuYuanZhenDuan"));
    btn_icd = new QPushButton(QStringLiteral("查询"), diagnosis);
    btn_icd->setObjectName(QStringLiteral("btn_icd"));
    btn_icd->setAutoDefault(false);
    diagnosisRow->addWidget(edt_RuYuanZhenDuan, 1);
    diagnosisRow->addWidget(btn_icd);
    a.add(admission, QStringLiteral("入院诊断："), diagnosis, 2);

    auto *personal = new QGroupBox(QStringLiteral("病人基本信息"), page);
    Grid p{new QGridLayout(personal)};
    edt_CSNY = new QLineEdit(personal);
    edt_CSNY->setObjectName(QStringLiteral("edt_CSNY"));
    // The separator must agree with the date formats used in loadAdmission(), identityChanged(),
    // birthDateLeft(), eventFilter() and columns(), or the date will not parse.
    edt_CSNY->setInputMask(nurse() ? QStringLiteral("9999/99/99;_") : QStringLiteral("9999-99-99;_"));
    edt_CSNY->installEventFilter(this);
    p.add(personal, QStringLiteral("出生日期:"), edt_CSNY);
    auto *age = new QWidget(personal);
    auto *ageRow = new QHBoxLayout(age);
    ageRow->setContentsMargins(0, 0, 0, 0);
    edt_Sui = text(age, QStringLiteral("NianLing_Sui"));
    edt_Yue = text(age, QStringLiteral("NianLing_Yue"));
    edt_Tian = text(age, QStringLiteral("NianLing_Tian"));
    for (QLineEdit *e : {edt_Sui, edt_Yue, edt_Tian}) {
        e->setValidator(new QIntValidator(0, 999, e));
        e->setMaximumWidth(40);
    }
    chk_OnlyAge = new QCheckBox(nurse() ? QStringLiteral("只计算岁 ") : QStringLiteral("只计算年龄 "), age);
    chk_OnlyAge->setObjectName(QStringLiteral("chk_OnlyAge"));
    chk_OnlyAge->setChecked(nurse());
    ageRow->addWidget(edt_Sui);
    ageRow->addWidget(new QLabel(QStringLiteral("岁"), age));
    ageRow->addWidget(edt_Yue);
    ageRow->addWidget(new QLabel(QStringLiteral("月"), age));
    ageRow->addWidget(edt_Tian);
    ageRow->addWidget(new QLabel(QStringLiteral("天"), age));
    ageRow->addWidget(chk_OnlyAge);
    p.add(personal, QStringLiteral("年  龄:"), age, 2);
    p.add(personal, QStringLiteral("医保类型:"), choice(personal, QStringLiteral("YiBaoLeiXing")));
    p.add(personal, QStringLiteral("医保号:"), text(personal, QStringLiteral("YiBaoBH")));
    edt_UnitName = text(personal, QStringLiteral("UnitName"), 18);
    p.add(personal, QStringLiteral("身份证:"), edt_UnitName);
    p.add(personal, QStringLiteral("婚姻状况:"), choice(personal, QStringLiteral("HunYin")));
    p.add(personal, QStringLiteral("民  族:"), choice(personal, QStringLiteral("MinZu")));
    p.add(personal, QStringLiteral("职  业："), choice(personal, QStringLiteral("ZhiYe")));
    edt_JiGuan = text(personal, QStringLiteral("JiGuan"));
    p.add(personal, QStringLiteral("籍  贯:"), edt_JiGuan);
    auto *postCode = text(personal, QStringLiteral("PostCode"));
    // None to six digits; being text, the code keeps its leading zeros.
    postCode->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), postCode));
    p.add(personal, QStringLiteral("邮政编码:"), postCode);
    p.add(personal, QStringLiteral("单  位:"), text(personal, QStringLiteral("DanWei")));
    p.add(personal, QStringLiteral("现在住址:"), text(personal, QStringLiteral("Address")), 2);
    p.add(personal, QStringLiteral("联 系 人:"), text(personal, QStringLiteral("LianXiRenXingMing")));
    p.add(personal, QStringLiteral("与患者关系:"), text(personal, QStringLiteral("GuanXi")));
    p.add(personal, QStringLiteral("联系人电话:"), text(personal, QStringLiteral("LianXiRenDianHua")));
    // These boxes exist, and so are in m_fields, only in nurse mode; in the other mode columns()
    // sends no parameter for them.
    if (nurse()) {
        p.add(personal, QStringLiteral("病人编号"), text(personal, QStringLiteral("Barcode")));
        p.add(personal, QStringLiteral("联系人住址"), text(personal, QStringLiteral("LianXiRenZhuZhi")));
        p.add(personal, QStringLiteral("联系人邮编"), text(personal, QStringLiteral("LianXiRenYouBian")));
        auto *photo = new QWidget(personal);
        auto *photoRow = new QHBoxLayout(photo);
        photoRow->setContentsMargins(0, 0, 0, 0);
        lbl_photo = new QLabel(photo);
        lbl_photo->setObjectName(QStringLiteral("lbl_photo"));
        lbl_photo->setFixedSize(96, 128);
        lbl_photo->setFrameShape(QFrame::Box);
        btn_photo = new QPushButton(QStringLiteral("选  取"), photo);
        btn_photo->setObjectName(QStringLiteral("btn_photo"));
        btn_camera = new QPushButton(QStringLiteral("摄  像"), photo);
        btn_camera->setObjectName(QStringLiteral("btn_camera"));
        // Decided once, while the form is built, so SetCameraHook() has to be called before that
        // for the button to appear.
        btn_camera->setVisible(static_cast<bool>(cameraHook()));
        photoRow->addWidget(lbl_photo);
        photoRow->addWidget(btn_photo);
        photoRow->addWidget(btn_camera);
        p.add(personal, QStringLiteral("照  片:"), photo, 2);
        connect(btn_photo, &QPushButton::clicked, this, &Tfm_BrDj::choosePhoto);
        connect(btn_camera, &QPushButton::clicked, this, &Tfm_BrDj::takePhoto);
    }
    auto *memo = new QPlainTextEdit(personal);
    memo->setObjectName(QStringLiteral("mmo_Memo"));
    memo->setMaximumHeight(50);
    m_fields.insert(QStringLiteral("memo"), memo);
    p.add(personal, QStringLiteral("备  注："), memo, 3);

    pageLayout->addWidget(admission);
    pageLayout->addWidget(personal);
    pgc_pages->addTab(page, QStringLiteral("基本信息"));
    if (nurse()) {
        pgc_pages->addTab(new QWidget(pgc_pages), QStringLiteral("其它信息"));
        pgc_pages->setTabEnabled(1, false);
    } else {
        // With a single page, the tab bar would only take up space.
        pgc_pages->tabBar()->setVisible(false);
    }

    btn_save = new QPushButton(QStringLiteral("保存"), this);
    btn_save->setObjectName(QStringLiteral("btn_save"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in an input could then
    // press Save.
    btn_save->setAutoDefault(false);
    btn_exit = new QPushButton(QStringLiteral("退出"), this);
    btn_exit->setObjectName(QStringLiteral("btn_exit"));
    btn_exit->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_save);
    buttons->addWidget(btn_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgc_pages);
    layout->addLayout(buttons);

    connect(btn_save, &QPushButton::clicked, this, &Tfm_BrDj::saveClick);
    connect(btn_exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_icd, &QPushButton::clicked, this, &Tfm_BrDj::icdClick);
    connect(cb_ks, &QComboBox::currentTextChanged, this, &Tfm_BrDj::departmentChanged);
    connect(edt_ZhuYuanNo, &QLineEdit::editingFinished, this, &Tfm_BrDj::numberChanged);
    // Connected to clicked and not toggled, so only the user's own click recomputes the age, not a
    // setChecked() call.
    connect(chk_OnlyAge, &QCheckBox::clicked, this, &Tfm_BrDj::birthDateLeft);
    // In nurse mode the number is checked in eventFilter() as the box loses focus, which also lets
    // the focus be sent back.
    if (nurse())
        edt_UnitName->installEventFilter(this);
    else
        // A number is read when the user has finished it (leaving the box), not at every digit: the
        // 15-digit start of an 18-digit number is no number of its own.
        connect(edt_UnitName, &QLineEdit::editingFinished, this, &Tfm_BrDj::identityChanged);

    // Inputs that do not get the Enter handling from the loop below. The test on the parent is for
    // the line edit inside each date field, which findChildren() also returns.
    const QList<QWidget *> noEnter{edt_CSNY, edt_Sui, edt_Yue, edt_Tian, dt_RuYuanDate, dt_BingShiCaiJiDate,
                                   edt_RuYuanZhenDuan, m_fields.value(QStringLiteral("yibaobh")), memo};
    for (QWidget *w : findChildren<QWidget *>())
        if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) && !noEnter.contains(w) &&
            !noEnter.contains(w->parentWidget()))
            w->installEventFilter(this);
}

// Fills the lists and then clears the selections, because a combo box selects its first item by
// itself and a user could save that unnoticed.
void Tfm_BrDj::fillLists()
{
    TDataBase &db = *m_context.database;
    FormHelpers::FillCodeList(db, cb_ks, QStringLiteral("EMR_KB"), QStringLiteral("bh"), QStringLiteral("ksmc"));
    // Restricted to the user's own department and to rows whose zt is not 0.
    FormHelpers::FillCodeList(db, cb_doctor, QStringLiteral("EMR_YHB"), QStringLiteral("GZKH"), QStringLiteral("XM"),
                              QStringLiteral("zt <> 0 and kbbh = :dept"), {{QStringLiteral(":dept"), m_context.User().deptNo}});
    cb_doctor->setCurrentIndex(-1);
    if (cb_gzkh) {
        // Must follow the filling of cb_doctor: the card numbers are its item data, copied in the
        // same order so that equal indexes mean the same user.
        for (int i = 0; i < cb_doctor->count(); ++i)
            cb_gzkh->addItem(cb_doctor->itemData(i).toString());
        // Adding the first item made it current, and the doctor list followed to index 0; this
        // clears both again.
        cb_gzkh->setCurrentIndex(-1);
    }
    auto *ward = qobject_cast<QComboBox *>(Field(QStringLiteral("BingQu")));
    FormHelpers::FillCodeList(db, ward, QStringLiteral("EMR_BQ"), QStringLiteral("BH"), QStringLiteral("bqmc"));
    FormHelpers::FillCodeList(db, qobject_cast<QComboBox *>(Field(QStringLiteral("ZhiYe"))), QStringLiteral("EMR_ZY"),
                              QStringLiteral("bh"), QStringLiteral("mc"));
    // Pairs a column with the 表标识 under which its values are stored in Emr_DataValues. The second
    // string must match the stored one exactly, or the list stays empty.
    const QList<QPair<QString, QString>> values{
        {QStringLiteral("YiBaoLeiXing"), QStringLiteral("CV0209.01医疗保险类别代码")},
        {QStringLiteral("RuYuanDate_InputMode"), QStringLiteral("病人类型代码")},
        {QStringLiteral("RuYuanDate_Str"), QStringLiteral("入院情况")},
        {QStringLiteral("FaBingJieQi"), QStringLiteral("发病节气")},
        {QStringLiteral("HunYin"), QStringLiteral("GB/T 2261.2-2003 个人基本信息与分类代码 婚姻状况代码")},
        {QStringLiteral("MinZu"), QStringLiteral("GB 3304-1991 中国各民族名称的罗马字母拼写法和代码")},
        {QStringLiteral("BingShiSayer"), QStringLiteral("病史陈述人")},
        {QStringLiteral("KeKaoChengDu"), QStringLiteral("可靠程度")}};
    for (const auto &v : values) {
        auto *list = qobject_cast<QComboBox *>(Field(v.first));
        FormHelpers::FillCodeList(db, list, QStringLiteral("Emr_DataValues"), QStringLiteral("值"), QStringLiteral("值含义"),
                                  QStringLiteral("表标识 = :t"), {{QStringLiteral(":t"), v.second}});
        list->setCurrentIndex(-1);
    }
    auto *minZu = qobject_cast<QComboBox *>(Field(QStringLiteral("MinZu")));
    // Comes after the loop, which has just cleared the box. loadAdmission() overwrites this
    // default when a row is edited.
    minZu->setEditText(minZu->count() > 0 ? QStringLiteral("汉族") : QStringLiteral("汉"));
    ward->setCurrentIndex(-1);
}

void Tfm_BrDj::loadAdmission()
{
    // Kept as first read, because saveClick() needs it together with m_zhuYuanNo to find the row
    // again, even if the user changes the number in the form.
    m_count = m_context.Admission().ruYuanCount;
    TQuery q;
    // With no such row the inputs keep their initial values.
    if (AdmissionRow::Read(*m_context.database, q, QStringLiteral("*"), m_zhuYuanNo, m_count.toInt()) == 0)
        return;
    // Each kind of input has its own setter, so a new kind of widget in m_fields needs a branch
    // here and one in columns().
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QString column = it.key();
        if (auto *e = qobject_cast<QLineEdit *>(it.value()))
            e->setText(q.AsString(column));
        else if (auto *c = qobject_cast<QComboBox *>(it.value()))
            c->setEditText(q.AsString(column));
        else if (auto *m = qobject_cast<QPlainTextEdit *>(it.value()))
            m->setPlainText(q.AsString(column));
        else if (auto *d = qobject_cast<QDateTimeEdit *>(it.value()))
            d->setDateTime(q.IsNull(column) ? noTime : q.AsDateTime(column));
    }
    edt_RuYuanCount->setText(q.AsString(QStringLiteral("RuYuanCount")));
    (q.AsString(QStringLiteral("Sex")) == QStringLiteral("女") ? rb_woman : rb_man)->setChecked(true);
    // A stored doctor who is not in this department's list gives -1, and checkInput() then asks
    // for a choice before saving. In nurse mode the card number follows by signal.
    cb_doctor->setCurrentIndex(cb_doctor->findText(q.AsString(QStringLiteral("ZhuZhiYiShengName"))));
    auto *ward = qobject_cast<QComboBox *>(Field(QStringLiteral("BingQu")));
    // The index goes first: if the ward is not in the list, -1 clears the text, and the next line
    // puts the stored name back.
    ward->setCurrentIndex(ward->findText(q.AsString(QStringLiteral("BingQu"))));
    ward->setEditText(q.AsString(QStringLiteral("BingQu")));
    const QDate birth = q.AsDate(QStringLiteral("CSNY"));
    // A missing birth date leaves the mask blank.
    if (birth.isValid())
        edt_CSNY->setText(birth.toString(nurse() ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("yyyy-MM-dd")));
    m_photo = q.AsBytes(QStringLiteral("Photo"));
    m_photoType = q.AsString(QStringLiteral("PhotoType"));
    if (lbl_photo && !m_photo.isEmpty())
        showPhoto();
    // Setting the number in code does not raise editingFinished, so the rule for the name box is
    // applied here.
    numberChanged();
}

// Proposes the ward that belongs to the chosen department. If the query finds none, the ward box
// keeps what it shows.
void Tfm_BrDj::departmentChanged()
{
    const QString name = cb_ks->currentText();
    if (name.isEmpty())
        return;
    TQuery q;
    if (m_context.database->ExecSql(q, QStringLiteral("select bqmc from EMR_KB where ksmc = :name"),
                                    {{QStringLiteral(":name"), name}}) > 0)
        qobject_cast<QComboBox *>(Field(QStringLiteral("BingQu")))->setEditText(q.AsString(QStringLiteral("bqmc")));
}

// When the typed number yields a discharged patient's name, that name is filled in and locked, so
// the number cannot be saved under another name from here. A number without one unlocks the box.
void Tfm_BrDj::numberChanged()
{
    if (nurse())
        return;
    // Created without log or user, since it serves only for a lookup.
    Registration registration(*m_context.database, nullptr, QString(), QString());
    const QString name = registration.DischargedName(edt_ZhuYuanNo->text().trimmed());
    if (!name.isEmpty())
        edt_PeopleName->setText(name);
    edt_PeopleName->setReadOnly(!name.isEmpty());
}

void Tfm_BrDj::identityChanged()
{
    const QString number = edt_UnitName->text();
    // Only 15 or 18 characters with no blanks at either end go on to the reader; anything else is
    // ignored without a message.
    if ((number.size() != 15 && number.size() != 18) || number.trimmed().size() != number.size())
        return;
    // The library is loaded when the first complete number is entered, and only one attempt is
    // made per form. After a failure m_reader stays empty, so the message does not come up for
    // each later number.
    if (!m_readerChecked) {
        m_readerChecked = true;
        m_reader = std::make_unique<PluginLibrary>(QStringLiteral("SFZ.dll"));
        if (!m_reader->load()) {
            m_reader.reset();
            MessageService::ask({QStringLiteral("提示"), QStringLiteral("未能找到SFZ.dll"), MessageIcon::Critical});
        }
    }
    if (!m_reader)
        return;
    SfzReading reading;
    // A failed reading leaves the birthplace, birth date and sex as they are.
    if (!ReadSfz(*m_reader, number, &reading))
        return;
    edt_JiGuan->setText(reading.nativePlace);
    edt_CSNY->setText(reading.birthDate.toString(nurse() ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("yyyy-MM-dd")));
    (reading.male ? rb_man : rb_woman)->setChecked(true);
    // Filling the date box in code triggers no focus event, so the age has to be computed
    // explicitly.
    birthDateLeft();
}

// Recomputes the three age boxes from the birth date. An incomplete date, or one that fits the
// mask but not the calendar, such as 30 February, clears the date box and leaves the age
// untouched.
void Tfm_BrDj::birthDateLeft()
{
    const QDate birth = QDate::fromString(edt_CSNY->text(), nurse() ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("yyyy-MM-dd"));
    if (!birth.isValid()) {
        edt_CSNY->clear();
        return;
    }
    const TDMod::Age age = TDMod::GetAge(birth, chk_OnlyAge->isChecked());
    edt_Sui->setText(QString::number(age.Years));
    edt_Yue->setText(QString::number(age.Months));
    edt_Tian->setText(QString::number(age.Days));
}

bool Tfm_BrDj::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edt_CSNY && event->type() == QEvent::MouseButtonRelease) {
        // A blank mask takes the typing from its start wherever it was clicked.
        QString digits = edt_CSNY->text();
        // A blank masked box still returns its separators, as in "--", so these are removed before
        // testing for emptiness.
        if (digits.remove(QLatin1Char('-')).remove(QLatin1Char('/')).trimmed().isEmpty())
            edt_CSNY->setCursorPosition(0);
    } else if (watched == edt_CSNY && event->type() == QEvent::FocusOut) {
        QString digits = edt_CSNY->text();
        digits.remove(QLatin1Char('-')).remove(QLatin1Char('/'));
        // The mask demands all eight digits, so a partly typed date is reported and cleared here.
        // A complete one goes to birthDateLeft(), which checks it against the calendar.
        if (!digits.trimmed().isEmpty() && !edt_CSNY->hasAcceptableInput()) {
            CEmrError::ShowError(error, QStringLiteral("您输入日期格式不正确！"));
            edt_CSNY->clear();
        } else if (!digits.trimmed().isEmpty()) {
            birthDateLeft();
        }
    } else if (watched == edt_UnitName && event->type() == QEvent::FocusOut && nurse()) {
        const QString number = edt_UnitName->text().trimmed();
        TSfzClass check;
        if (!number.isEmpty()) {
            if (check.Check(number, *m_context.database)) {
                // The check delivers the date with hyphens, while the nurse form's mask uses
                // slashes.
                edt_CSNY->setText(QDate::fromString(check.BirthDate, QStringLiteral("yyyy-MM-dd"))
                                      .toString(QStringLiteral("yyyy/MM/dd")));
                (check.Sex == QStringLiteral("男") ? rb_man : rb_woman)->setChecked(true);
                birthDateLeft();
            } else {
                // A number that fails the check brings the focus back to the box; an empty one may
                // be left.
                edt_UnitName->setFocus();
            }
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter is swallowed only if EnterToTab() reports that it dealt with it; otherwise the key
        // goes on to the input.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && FormHelpers::EnterToTab(this, key))
            return true;
    }
    // The branches above fall through to here without returning true, so the input still gets its
    // own mouse and focus events.
    return QDialog::eventFilter(watched, event);
}

void Tfm_BrDj::choosePhoto()
{
    QString filter;
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      QStringLiteral("Bitmaps (*.bmp);;JPG(*.jpg)"), &filter);
    if (file.isEmpty())
        return;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    m_photo = in.readAll();
    // The type comes from the filter chosen in the file dialog and is ".bmp" for anything but the
    // JPG one.
    m_photoType = filter.startsWith(QStringLiteral("JPG")) ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
    showPhoto();
}

void Tfm_BrDj::SetCameraHook(CameraHook hook)
{
    cameraHook() = std::move(hook);
}

void Tfm_BrDj::takePhoto()
{
    // Works on a copy, so that a SetCameraHook() call while the camera is running does not destroy
    // the function being executed.
    const CameraHook hook = cameraHook();
    QByteArray photo;
    // A hook that returns false or delivers no bytes leaves the earlier photo in place.
    if (!hook || !hook(this, &photo) || photo.isEmpty())
        return;
    m_photo = photo;
    // The hook's bytes are recorded as a bitmap, so it has to deliver that format.
    m_photoType = QStringLiteral(".bmp");
    showPhoto();
}

// Needs lbl_photo, which only nurse mode creates; loadAdmission() tests for it, and the other
// callers are that mode's buttons.
void Tfm_BrDj::showPhoto()
{
    QPixmap picture;
    picture.loadFromData(m_photo);
    // Only the display is scaled, while m_photo keeps the full bytes for saving. A 640×480 picture
    // becomes 96×72 in the 96×128 label.
    lbl_photo->setPixmap(picture.scaled(lbl_photo->size(), Qt::KeepAspectRatio));
}

// Joins the parts that are neither empty nor "0": "3", "0", "12" gives "3岁12天", and three zeros
// give an empty text.
QString Tfm_BrDj::AgeText(const QString &years, const QString &months, const QString &days)
{
    auto part = [](const QString &value, const QString &unit) {
        const QString t = value.trimmed();
        return t.isEmpty() || t == QStringLiteral("0") ? QString() : t + unit;
    };
    return part(years, QStringLiteral("岁")) + part(months, QStringLiteral("月")) + part(days, QStringLiteral("天"));
}

// Reports only the first missing entry, in the order name, admission number, bed, doctor, and
// returns false so that saveClick() stops before touching the database.
bool Tfm_BrDj::checkInput()
{
    QString message;
    if (edt_PeopleName->text().trimmed().isEmpty())
        message = QStringLiteral("姓名不能为空！");
    else if (edt_ZhuYuanNo->text().trimmed().isEmpty())
        message = QStringLiteral("住院号不能为空!");
    else if (qobject_cast<QLineEdit *>(Field(QStringLiteral("ChuangHao")))->text().trimmed().isEmpty())
        message = QStringLiteral("请填写床位!");
    else if (cb_doctor->currentIndex() < 0)
        message = QStringLiteral("请选择主治医生！");
    if (message.isEmpty())
        return true;
    CEmrError::ShowError(error, message);
    return false;
}

// Builds the parameters for both creating and updating. The loop covers what m_fields holds;
// values that are derived or kept outside the map are appended after it.
SqlParams Tfm_BrDj::columns() const
{
    SqlParams params;
    TDataBase &db = *m_context.database;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QString name = QLatin1Char(':') + it.key();
        // The admission number is passed to Registration separately, and the name is appended
        // trimmed below, so taking either here would send it twice or untrimmed.
        if (it.key() == QStringLiteral("zhuyuanno") || it.key() == QStringLiteral("peoplename"))
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(it.value())) {
            // Ages go as integers, and a blank box as a null integer, which keeps "not given"
            // apart from 0.
            if (it.key().startsWith(QStringLiteral("nianling_")))
                params.append({name, e->text().trimmed().isEmpty() ? QVariant(QMetaType::fromType<int>())
                                                                    : QVariant(e->text().trimmed().toInt())});
            else
                params.append({name, textOrNull(e->text())});
        } else if (auto *c = qobject_cast<QComboBox *>(it.value())) {
            params.append({name, textOrNull(c->currentText())});
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(it.value())) {
            params.append({name, textOrNull(m->toPlainText())});
        } else if (auto *d = qobject_cast<QDateTimeEdit *>(it.value())) {
            params.append({name, d->dateTime() == noTime ? db.DateTimeValue(QDateTime()) : db.DateTimeValue(d->dateTime())});
        }
    }
    params.append({QStringLiteral(":PeopleName"), edt_PeopleName->text().trimmed()});
    params.append({QStringLiteral(":Sex"), rb_woman->isChecked() ? QStringLiteral("女") : QStringLiteral("男")});
    params.append({QStringLiteral(":ZHAGE"), AgeText(edt_Sui->text(), edt_Yue->text(), edt_Tian->text())});
    params.append({QStringLiteral(":ZhuZhiYiShengUid"), cb_doctor->currentData().toString()});
    params.append({QStringLiteral(":ZhuZhiYiShengName"), cb_doctor->currentText()});
    const QDate birth = QDate::fromString(edt_CSNY->text(), nurse() ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("yyyy-MM-dd"));
    // Without a valid date the parameter is left out altogether, not sent as null.
    if (birth.isValid())
        params.append({QStringLiteral(":CSNY"), db.DateTimeValue(QDateTime(birth, QTime(0, 0)))});
    // Sent only from nurse mode and only when there is a picture, so otherwise the photo columns
    // are not among the parameters.
    if (nurse() && !m_photo.isEmpty()) {
        params.append({QStringLiteral(":Photo"), m_photo});
        params.append({QStringLiteral(":PhotoType"), m_photoType});
    }
    return params;
}

void Tfm_BrDj::saveClick()
{
    if (!checkInput())
        return;
    const QString number = edt_ZhuYuanNo->text().trimmed();
    const DocumentUser person = m_context.User();
    // A nurse's form passes no log and uses the typed count; the other form passes the current log
    // and leaves the counting to Registration.
    Registration registration(*m_context.database, nurse() ? nullptr : TEmrRz::current(), person.name, person.workNumber,
                              nurse() ? Registration::Numbering::TypedCount : Registration::Numbering::NextCount);
    // m_zhuYuanNo is the number the form was opened with. Update() gets it with m_count to
    // identify the old row, and `number` as what the user has typed now.
    if (m_zhuYuanNo.isEmpty()) {
        QString count = edt_RuYuanCount->text();
        // On failure the dialog stays open with everything the user entered.
        if (!registration.Create(number, columns(), person.deptNo, &count))
            return;
    } else if (!registration.Update(m_zhuYuanNo, m_count, number, columns())) {
        return;
    }
    accept();
}

void Tfm_BrDj::icdClick()
{
    QString name;
    // A cancelled choice keeps the diagnosis already in the box; a confirmed one replaces it
    // entirely.
    if (PickDiagnosis(this, m_context, &name))
        edt_RuYuanZhenDuan->setText(name);
}
