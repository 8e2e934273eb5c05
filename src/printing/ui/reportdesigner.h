#pragma once

#include "printing/reportlayout.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QSpinBox;

// The shop's tool for moving a field on its slip: bands stacked as on the page, text items
// that can be added, moved, resized, edited and deleted, and a preview against sample data.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    ReportDesigner(const Report::Template &t, Report::DataSets samples, QWidget *parent = nullptr);

    const Report::Template &result() const { return m_template; }

    // Selection by band and item index (-1: the band itself).
    void select(int band, int item);
    int selectedBand() const { return m_band; }
    int selectedItem() const { return m_item; }
    void addTextItem();
    void deleteSelected();
    void moveSelected(double dx, double dy); // millimetres
    // Geometry change from the canvas, in millimetres relative to the band the item is in.
    void itemGeometryChanged(int band, int item, const QRectF &rect);
    // An item let go on the canvas at `sceneRect` (canvas pixels): it goes into the band under
    // its top edge, its position relative to that band, kept within the page.
    void itemDropped(int band, int item, const QRectF &sceneRect);
    // The canvas rectangle of a band's area (tests and drops).
    QRectF bandArea(int band) const { return m_bandAreas.value(band); }
    QList<Report::Page> previewPages() const;

private:
    void rebuild();
    // Keeps an item's rectangle within the page width and its band's height.
    void clampToBand(int band, QRectF &rect) const;
    void showProperties();
    void applyProperties();

    Report::Template m_template;
    Report::DataSets m_samples;
    int m_band = -1, m_item = -1;
    QList<QRectF> m_bandAreas; // canvas pixels
    bool m_loading = false;
    QGraphicsScene *m_scene;
    QGraphicsView *m_view;
    QLabel *m_what;
    QLineEdit *m_name, *m_text, *m_dataset;
    QDoubleSpinBox *m_x, *m_y, *m_w, *m_h, *m_size, *m_bandHeight;
    QCheckBox *m_bold, *m_frame;
    QComboBox *m_align;
    QSpinBox *m_decimals;
};
