// The drive field's list as it opens: refilled first, wide enough to read every item whole, and
// open even when there is nothing to offer.
#include "controls/combo_box.h"

#include <QAbstractItemView>
#include <QtTest>

class TestComboBox : public QObject {
    Q_OBJECT

private slots:
    // Warnings fail the test, except the offscreen platform's notes on what only a screen can do.
    void init() { QTest::failOnWarning(QRegularExpression("^(?!This plugin does not support)")); }

    void listIsWideEnoughForTheLongestItem_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::newRow("one long mount point") << QStringList {"/media/someone/NAVAK-CARD-WITH-A-LONG-LABEL/"};
        QTest::newRow("long one after a short one")
            << QStringList {"/mnt/a/", "/media/someone/NAVAK-CARD-WITH-A-LONG-LABEL/"};
        QTest::newRow("more than fit, with a scroll bar")
            << QStringList {"/a/",
                            "/b/",
                            "/c/",
                            "/d/",
                            "/e/",
                            "/f/",
                            "/g/",
                            "/h/",
                            "/i/",
                            "/j/",
                            "/k/",
                            "/l/",
                            "/media/someone/NAVAK-CARD-WITH-A-LONG-LABEL/"};
        QTest::newRow("short ones") << QStringList {"/a/", "/b/"};
    }
    void listIsWideEnoughForTheLongestItem()
    {
        QFETCH(QStringList, items);
        QWidget window;
        window.resize(600, 300);
        TComboBox combo(&window);
        combo.setGeometry(10, 10, 129, 22);
        // Taller than any style's rows for this font, so that the style cannot pass for it.
        combo.setItemHeight(30);
        window.show();
        // The owner fills the list only when it is about to open, as the window does.
        connect(&combo, &TComboBox::OnDropDown, &combo, [&] { combo.addItems(items); });
        combo.showPopup();

        QWidget* popup = combo.view()->window();
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(popup->width() >= combo.width());
        const QAbstractItemView* view = combo.view();
        for (int row = 0; row < combo.count(); ++row) {
            QCOMPARE(view->visualRect(combo.model()->index(row, 0)).height(), 30);
            const int text = view->fontMetrics().horizontalAdvance(combo.itemText(row));
            QVERIFY2(view->viewport()->width() >= text,
                     qPrintable(QString("%1 px for %2 px of text").arg(view->viewport()->width()).arg(text)));
        }
        combo.hidePopup();
    }

    void emptyListStillOpens()
    {
        QWidget window;
        window.resize(300, 200);
        TComboBox combo(&window);
        combo.setGeometry(10, 10, 129, 22);
        window.show();
        QStringList items {"/media/someone/CARD/"};
        connect(&combo, &TComboBox::OnDropDown, &combo, [&] {
            combo.clear();
            combo.addItems(items);
        });
        QWidget* popup = combo.view()->window();
        combo.showPopup();
        QTRY_VERIFY(popup->isVisible());
        const QPoint withItems = popup->geometry().topLeft();
        combo.hidePopup();

        items.clear();
        combo.showPopup();
        QCOMPARE(combo.count(), 0);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->geometry().topLeft(), withItems);
        QCOMPARE(popup->width(), combo.width());
        QVERIFY(popup->height() > 0);

        combo.hidePopup();
        QVERIFY(!popup->isVisible());
    }
};

QTEST_MAIN(TestComboBox)

#include "tst_controls_combo_box.moc"
