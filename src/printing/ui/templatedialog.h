#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QTableView;
class RowsModel;
class ReportDesigner;

// 打印模版: the templates of zprin, designed and kept here.
class TXT_dyszFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TXT_dyszFrm(QWidget *parent = nullptr);
    void refresh();
    void addTemplate();
    void modifyTemplate();
    void deleteTemplate();

    // Tests: runs instead of the designer's own event loop.
    static void setDesignerHook(std::function<void(ReportDesigner &)> hook);

private:
    QString currentName() const;
    bool design(ReportDesigner &designer);

    RowsModel *m_model;
    QTableView *m_grid;
    QLineEdit *m_name;
};
