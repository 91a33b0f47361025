/*
 * Arranges the given fields and grid with a new row of six buttons on a dialog, wires the last
 * button to reject and returns the six for the caller to connect.
 */
#include "admindesk/places/placelayout.h"

#include "core/ui/formparts.h"

#include <QDialog>
#include <QVBoxLayout>

PlaceCommands LayOutPlaceForm(QDialog *form, QLayout *fields, QTableView *grid)
{
    auto *commands = new CommandRow(form);
    // Braces evaluate left to right, so tuple order matches the order of adding; std::get<5> below
    // relies on "退出" being last.
    PlaceCommands buttons{commands->add("suiButton1", "增加"), commands->add("suiButton2", "修改"),
                          commands->add("suiButton3", "保存"), commands->add("suiButton4", "取消"),
                          commands->add("suiButton5", "删除"), commands->add("suiButton6", "退出")};
    auto *body = new QHBoxLayout;
    body->addLayout(fields);
    body->addWidget(grid, 1);
    auto *layout = new QVBoxLayout(form);
    layout->addLayout(body, 1);
    layout->addLayout(commands);
    QObject::connect(std::get<5>(buttons), &QPushButton::clicked, form, &QDialog::reject);
    return buttons;
}
