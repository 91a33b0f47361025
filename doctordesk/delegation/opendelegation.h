#pragma once

class QWidget;

// "病人授权管理": opens the delegation form modally when the signed-in doctor attends a patient in
// hospital, else says "对不起你暂时没有病人在院".
void ShowDelegation(QWidget *owner);
