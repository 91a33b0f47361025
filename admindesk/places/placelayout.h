#pragma once

#include <QPushButton>
#include <tuple>

class QDialog;
class QLayout;
class QTableView;

using PlaceCommands = std::tuple<QPushButton *, QPushButton *, QPushButton *, QPushButton *, QPushButton *, QPushButton *>;

// Lays out a place form: its fields left of the grid, below them the commands "增加", "修改", "保存",
// "取消", "删除" and "退出" (suiButton1 to suiButton6, in that order); "退出" closes the form.
PlaceCommands LayOutPlaceForm(QDialog *form, QLayout *fields, QTableView *grid);
