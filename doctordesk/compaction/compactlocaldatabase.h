#pragma once

class QWidget;

// "压缩数据库": compacts the local file of the program's data module under the wait window and
// tells "压缩完成" or "压缩失败". On the server back end it does nothing.
void CompactLocalDatabase(QWidget *parent);
