#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <memory>
#include <optional>

#include "app/OpenPhotos.h"
#include "app/Program.h"
#include "app/tests/WindowFixture.h"
#include "app/tests/WindowTestMain.h"
#include "editor/Unit2.h"
#include "identity/SettingsStore.h"
#include "pages/JobFile.h"
#include "photo/Content.h"
#include "testsupport/ContentPages.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/SheetPhotos.h"

namespace lisko {

namespace {

QByteArray Bytes(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Settings compared without the working copy's name, which each import picks anew.
TLiskoData Settings(const TLiskoData& photo) {
    TLiskoData settings = photo;
    settings.WorkFile.clear();
    return settings;
}

}  // namespace

// "Авто" in the editor, "Обрезка по тексту" in apply to many and "Авто для новых снимков" on the
// list tab: a photo straightened where a sheet is found and cropped to its writing, driven
// through the real controls of the main window.
class AutoCropTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir photos_;
    QTemporaryDir expectedScratch_;
    test::FakeDialogs dialogs_;
    std::optional<test::WindowFixture> fixture_;

    TForm1& Form() { return fixture_->Windows().form1; }
    TLisko& Photo(int i) { return Form().Photos().Photo(i); }
    QImage Shown() { return Form().Image1->pixmap().toImage(); }

    // The list sorts by path: the letters keep the photos in this order. Two sheets on desks (the
    // second a landscape photo, shown turned), a page that fills the photo and a blank one.
    inline static const QStringList kNames = {
        QStringLiteral("a_plain_desk.jpg"), QStringLiteral("b_wood_desk_perspective.jpg"),
        QStringLiteral("c_lined.jpg"), QStringLiteral("d_blank.jpg")};
    QString Path(int name) const { return photos_.filePath(kNames[name]); }

    QStringList Paths(std::initializer_list<int> names) const {
        QStringList paths;
        for (const int name : names)
            paths << Path(name);
        return paths;
    }

    void AddPhotos(std::initializer_list<int> names) {
        dialogs_.answers.push_back(Paths(names));
        QTest::mouseClick(Form().sSpeedButton3, Qt::LeftButton);
        QCOMPARE(Form().Photos().Count(), static_cast<int>(names.size()));
    }

    void Select(int i) {
        Form().fileView->clearSelection();
        Form().fileView->topLevelItem(i)->setSelected(true);
        QCOMPARE(Form().CurrentPhoto, &Photo(i));
    }

    // What "Авто" gives a photo: its settings as the one step leaves them.
    static TLiskoData AutoOf(const TLisko& photo) {
        return StraightenedAndCroppedToContent(photo, photo.WorkingSize());
    }

    // The photo as a plain import makes it, in a scratch directory of the test's own.
    std::unique_ptr<TLisko> Imported(const QString& path) {
        return std::make_unique<TLisko>(path, expectedScratch_.path());
    }

    void SetAutoForNew(bool on) {
        if (Form().sCheckBoxAutoNew->isChecked() != on) Form().sCheckBoxAutoNew->click();
        QCOMPARE(Form().sCheckBoxAutoNew->isChecked(), on);
    }

    static QString Stored() {
        return QSettings(SettingsStore::SubkeyLocation(), QSettings::IniFormat)
            .value(QString::fromUtf8(AutoForNewPhotosValue))
            .toString();
    }

    void PressAutoAndWait() {
        QTest::mouseClick(Form().sButtonAuto, Qt::LeftButton);
        QTRY_VERIFY(Form().sButtonAuto->isEnabled());
    }

private slots:
    void initTestCase() {
        QVERIFY(photos_.isValid());
        QVERIFY(expectedScratch_.isValid());
        for (const test::SheetScene& scene : test::SheetScenes()) {
            const QString file = scene.name + QStringLiteral(".jpg");
            for (const QString& name : kNames) {
                if (name.endsWith(file)) test::SaveSheetPhoto(scene, photos_.filePath(name));
            }
        }
        for (const test::ContentPage& page : test::ContentPages()) {
            const QString file = page.name + QStringLiteral(".jpg");
            for (const QString& name : kNames) {
                if (name.mid(2) == file)
                    test::SavePhoto(test::DrawContentPage(page).image, photos_.filePath(name));
            }
        }
        for (int name = 0; name < kNames.size(); ++name)
            QVERIFY2(QFile::exists(Path(name)), qPrintable(kNames[name]));
    }

    void init() {
        dialogs_ = test::FakeDialogs();
        fixture_.emplace(dialogs_);
        Form().show();
        Form().sPageControl2->setCurrentIndex(0);
    }

    // The choice is kept in the run's store: the next test starts without it again.
    void cleanup() {
        SetAutoForNew(false);
        fixture_.reset();
    }

    // The button gives the photo what the one step gives it, and the editor, the thumbnail and
    // the preview show the result; a page without writing keeps its settings, without a word.
    void autoStraightensAndCropsTheCurrentPhoto_data() {
        QTest::addColumn<int>("name");
        QTest::addColumn<bool>("changes");
        QTest::newRow("sheet on a desk") << 0 << true;
        QTest::newRow("turned sheet in perspective") << 1 << true;
        QTest::newRow("blank page") << 3 << false;
    }

    void autoStraightensAndCropsTheCurrentPhoto() {
        QFETCH(int, name);
        QFETCH(bool, changes);
        AddPhotos({name});
        Select(0);
        const TLiskoData before = Photo(0);
        const TLiskoData expected = AutoOf(Photo(0));
        QCOMPARE(expected != before, changes);
        const QImage thumbnail = Photo(0).Thumbnail;
        const QImage preview = Form().Image2->pixmap().toImage();

        QTest::mouseClick(Form().sButtonAuto, Qt::LeftButton);
        // The search runs beside the window, which waits for nothing meanwhile.
        QVERIFY(!Form().sButtonAuto->isEnabled());
        QTRY_VERIFY(Form().sButtonAuto->isEnabled());
        QCOMPARE(static_cast<const TLiskoData&>(Photo(0)), expected);
        QVERIFY(dialogs_.messages.empty());
        if (!changes) {
            QCOMPARE(Photo(0).Thumbnail, thumbnail);
            return;
        }
        QVERIFY(expected.Straighten);
        QVERIFY(expected.CropLeft > 0 && expected.CropTop > 0);
        // The controls show the new values, and the editor the straightened sheet that prints.
        QVERIFY(Form().sCheckBoxStraighten->isChecked());
        QVERIFY(Form().sCheckBoxStraightView->isChecked());
        QCOMPARE(Form().sSpinEdit3->value(), expected.CropLeft);
        QCOMPARE(Form().sSpinEdit4->value(), expected.CropRight);
        QCOMPARE(Form().sSpinEdit5->value(), expected.CropTop);
        QCOMPARE(Form().sSpinEdit6->value(), expected.CropBottom);
        QCOMPARE(Form().EditorBitmap, Photo(0).Render(false));
        // The band the left crop cuts is blanked out.
        const QImage shown = Shown();
        QCOMPARE(shown.size(), Form().EditorBitmap.size());
        const int left = expected.CropLeft * shown.width() / 100;
        QCOMPARE(QColor(shown.pixel(left / 2, shown.height() / 2)), QColor(Qt::white));
        QVERIFY(Photo(0).Thumbnail != thumbnail);
        QVERIFY(Form().Image2->pixmap().toImage() != preview);
    }

    // The window goes on while the search runs: a photo changed meanwhile keeps that change, and
    // a photo removed meanwhile is not looked at again; neither is an error.
    void autoLeavesAPhotoChangedOrRemovedMeanwhile_data() {
        QTest::addColumn<bool>("remove");
        QTest::newRow("changed") << false;
        QTest::newRow("removed") << true;
    }

    void autoLeavesAPhotoChangedOrRemovedMeanwhile() {
        QFETCH(bool, remove);
        AddPhotos({0});
        Select(0);
        QTest::mouseClick(Form().sButtonAuto, Qt::LeftButton);
        if (remove) {
            Form().RemoveAllClick();
        } else {
            Form().sSpinEdit1->setValue(5);
        }
        QTRY_VERIFY(Form().sButtonAuto->isEnabled());
        QVERIFY(dialogs_.messages.empty());
        if (remove) {
            QCOMPARE(Form().Photos().Count(), 0);
            return;
        }
        QCOMPARE(Photo(0).Brightness, 5);
        QVERIFY(!Photo(0).Straighten);
        QCOMPARE(Photo(0).CropLeft + Photo(0).CropRight + Photo(0).CropTop + Photo(0).CropBottom,
                 0);
    }

    // With "Выравнивание листа" and "Обрезка по тексту" every chosen photo gets what "Авто" would
    // give it, each its own box; the photos out of scope stay as they were.
    void applyToManyCropsEachPhotoToItsOwnWriting() {
        AddPhotos({0, 1, 2, 3});
        Select(0);
        Form().sCheckBoxStraighten->click();
        QVERIFY(Photo(0).Straighten);
        std::vector<TLiskoData> expected;
        std::vector<QImage> thumbnails;
        for (int i = 0; i < 4; ++i) {
            expected.push_back(i % 2 == 0 ? AutoOf(Photo(i)) : static_cast<TLiskoData>(Photo(i)));
            thumbnails.push_back(Photo(i).Thumbnail);
        }
        dialogs_.modal = [](QDialog& dialog) {
            auto& form2 = static_cast<TForm2&>(dialog);
            form2.sCheckBox2->setChecked(false);
            form2.sCheckBox5->setChecked(true);
            form2.sCheckBox6->setChecked(true);
            form2.sRadioButton2->setChecked(true);
            return TForm2::Applied;
        };
        QTest::mouseClick(Form().sButton1, Qt::LeftButton);

        for (int i = 0; i < 4; ++i) {
            QCOMPARE(static_cast<const TLiskoData&>(Photo(i)), expected[static_cast<size_t>(i)]);
            QCOMPARE(Photo(i).Thumbnail == thumbnails[static_cast<size_t>(i)], i % 2 == 1);
        }
        QVERIFY(Photo(0).CropLeft != Photo(2).CropLeft || Photo(0).CropTop != Photo(2).CropTop);
        QVERIFY(dialogs_.messages.empty());
    }

    // Off unless chosen; the choice is kept in the settings store for the next start.
    void autoForNewPhotosIsKept() {
        QVERIFY(!Form().sCheckBoxAutoNew->isChecked());
        SetAutoForNew(true);
        QCOMPARE(Stored(), QStringLiteral("1"));
        fixture_->CloseWindows();
        fixture_->OpenWindows();
        QVERIFY(Form().sCheckBoxAutoNew->isChecked());
        SetAutoForNew(false);
        QCOMPARE(Stored(), QStringLiteral("0"));
        fixture_->CloseWindows();
        fixture_->OpenWindows();
        QVERIFY(!Form().sCheckBoxAutoNew->isChecked());
    }

    // Photos added by the file dialog, the command line or a drop are straightened and cropped
    // as they are imported when the choice is on, and imported as ever when it is off: the same
    // working copy, the same settings and thumbnail as a plain import. A blank page is added
    // uncropped, without a word.
    void addedPhotosFollowTheChoice_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("on");
        for (const char* way : {"dialog", "command line", "drop"}) {
            QTest::addRow("%s, on", way) << QString::fromLatin1(way) << true;
            QTest::addRow("%s, off", way) << QString::fromLatin1(way) << false;
        }
    }

    void addedPhotosFollowTheChoice() {
        QFETCH(QString, way);
        QFETCH(bool, on);
        SetAutoForNew(on);
        const QStringList paths = Paths({0, 1, 3});
        if (way == QLatin1String("dialog")) {
            dialogs_.answers.push_back(paths);
            QTest::mouseClick(Form().sSpeedButton3, Qt::LeftButton);
        } else if (way == QLatin1String("command line")) {
            Form().OpenPaths(paths);
        } else {
            QMimeData data;
            QList<QUrl> urls;
            for (const QString& path : paths)
                urls << QUrl::fromLocalFile(path);
            data.setUrls(urls);
            // Dragged over the list, then dropped there, as a file manager does.
            QWidget* list = Form().fileView->viewport();
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QCoreApplication::sendEvent(list, &enter);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list, &drop);
            QVERIFY(drop.isAccepted());
        }
        QTRY_COMPARE(Form().Photos().Count(), 3);
        QVERIFY(dialogs_.messages.empty());
        for (int i = 0; i < 3; ++i) {
            const std::unique_ptr<TLisko> plain = Imported(paths[i]);
            QCOMPARE(Bytes(Photo(i).WorkFile), Bytes(plain->WorkFile));
            if (on) {
                plain->StraightenAndCropToContent();
                plain->RenderThumbnail();
            }
            QCOMPARE(Settings(Photo(i)), Settings(*plain));
            QCOMPARE(Photo(i).Thumbnail, plain->Thumbnail);
        }
        QCOMPARE(Photo(0).Straighten, on);
        QCOMPARE(Photo(1).Straighten, on);
        QCOMPARE(Photo(2).CropLeft + Photo(2).CropTop, 0);
    }

    // A job's photos come with the settings the job stores, whatever the choice.
    void openedJobKeepsItsSettings() {
        SetAutoForNew(true);
        TLiskoData settings;
        settings.ImageType = 0;
        settings.CropLeft = 10;
        const QString job = photos_.filePath(QStringLiteral("job.lisko"));
        SaveJobFile(job, {PageLayout{2, 1, SlotOrder::RowWise}, {{Path(0), settings}}});
        Form().OpenJobFile(job);
        QCOMPARE(Form().Photos().Count(), 1);
        QVERIFY(!Photo(0).Straighten);
        QCOMPARE(Photo(0).CropLeft, 10);
        QCOMPARE(Photo(0).CropRight + Photo(0).CropTop + Photo(0).CropBottom, 0);
        QVERIFY(dialogs_.messages.empty());
    }
};

}  // namespace lisko

int main(int argc, char* argv[]) {
    return lisko::test::RunWindowTest(argc, argv,
                                      [] { return std::make_unique<lisko::AutoCropTest>(); });
}
#include "AutoCropTest.moc"
