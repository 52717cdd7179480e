#pragma once
// What the user must read, written here apart from the program's own constants and copied letter
// for letter from the texts users know (Arabic yeh and kaf beside Persian keheh), so that a typo
// on either side fails a test.

#include <QString>

namespace expected {

// specify the path of the memory drive
inline const QString kSpecifyDrivePath = QStringLiteral("مسير درايو رم را مشخص کنيد");
// enter the phone's memory drive correctly
inline const QString kEnterDriveCorrectly = QStringLiteral("درايو رم گوشي را درست وارد کنيد");
// please wait a few moments
inline const QString kPleaseWait = QStringLiteral("لطفا چند لحظه صبر کنيد");
// already installed; install again?
inline const QString kAlreadyInstalled = QStringLiteral("قبلا فارسي ساز نصب شده آيا مي خواهيد دوباره نصب شود");
// installing
inline const QString kInstalling = QStringLiteral("در حال نصب فارسي ساز");
// choose the phone's memory drive from the list only
inline const QString kChooseDriveFromList = QStringLiteral("درايو رم گوشي را فقط از ليست انخاب کنيد");
// not present on the chosen path
inline const QString kNotPresent = QStringLiteral("فارسي ساز بر روي مسير مورد نظر وجود ندارد");
// confirm removal
inline const QString kConfirmRemoval = QStringLiteral("تاييد حذف فارسي ساز");
// removing
inline const QString kRemoving = QStringLiteral("در حال حذف فارسي ساز");
// installed
inline const QString kInstalled = QStringLiteral("فارسي ساز نصب شد");
// removed
inline const QString kRemoved = QStringLiteral("فارسي ساز حذف شد");
// the card is in use and was not detached; before taking it out, close the other programs and
// detach it
inline const QString kCardStillInUse = QStringLiteral(
    "رم گوشي در حال استفاده است و جدا نشد\nپيش از در آوردن رم گوشي، برنامه هاي ديگر را ببنديد و آن را جدا کنيد");
// you cannot install on the chosen path; take the memory out and insert it again: two lines, the
// second after a line feed and 13 spaces
inline const QString kCannotInstall = QStringLiteral(
    "شما نمي توانيد در مسير مورد نظر فارسي ساز را نصب کنيد\n             لطفا رم گوشي را در آورده و دوباره وارد کنيد");

// What an error box leads with, one sentence for each kind of failure.
// could not create a file or folder on the card
inline const QString kCouldNotCreate = QStringLiteral("ساختن فايل يا پوشه بر روي رم گوشي انجام نشد");
// could not write a file on the card
inline const QString kCouldNotWrite = QStringLiteral("نوشتن فايل بر روي رم گوشي انجام نشد");
// the card did not return the written file as it was written
inline const QString kCouldNotReadBack = QStringLiteral("فايل نوشته شده از رم گوشي درست خوانده نشد");
// could not rename a file on the card
inline const QString kCouldNotRename = QStringLiteral("تغيير نام فايل بر روي رم گوشي انجام نشد");
// could not remove a file or folder from the card
inline const QString kCouldNotRemove = QStringLiteral("حذف فايل يا پوشه از روي رم گوشي انجام نشد");
// could not write everything through to the card
inline const QString kCouldNotFlush = QStringLiteral("نوشتن کامل اطلاعات بر روي رم گوشي انجام نشد");
// the card has not enough room
inline const QString kNoRoom = QStringLiteral("فضاي خالي رم گوشي کافي نيست");
// the card was changed during the work
inline const QString kCardChanged = QStringLiteral("رم گوشي در حين کار عوض شد");
// the card's file system has errors and the system stopped writing to it / check the card with
// the system's disk checker, then install again
inline const QString kCardStoppedWrites =
    QStringLiteral("سيستم فايل رم گوشي خطا دارد و کامپيوتر ديگر بر روي آن نمي نويسد") + QChar(u'\n')
    + QStringLiteral("رم گوشي را با برنامه بررسي ديسک کامپيوتر بررسي کنيد و سپس دوباره نصب کنيد");
// the card still holds the whole old set of fonts
inline const QString kHoldsOldSet = QStringLiteral("رم گوشي هنوز فونت هاي قبلي را کامل دارد");
// the whole new set of fonts is on the card
inline const QString kHoldsNewSet = QStringLiteral("فونت هاي جديد کامل بر روي رم گوشي است");
// no font was put on the card
inline const QString kHoldsNoSet = QStringLiteral("هيچ فونتي بر روي رم گوشي نصب نشد");
// the card holds neither the whole old set nor the whole new one
inline const QString kHoldsNoWholeSet = QStringLiteral("رم گوشي نه فونت هاي قبلي را کامل دارد و نه فونت هاي جديد را");
// removed from the card:
inline const QString kFontsGone = QStringLiteral("اين فونت ها از روي رم گوشي حذف شد:");
// these stay on the card:
inline const QString kFontsStay = QStringLiteral("اين فونت ها بر روي رم گوشي ماند:");

// the removal was not done
inline const QString kRemovalFailed = QStringLiteral("حذف فارسي ساز انجام نشد");

// Where the system's service that attaches cards said no; each is followed by that service's own words.
// the system did not allow the phone's memory to be attached (then the system's own words)
inline const QString kMountRefused = QStringLiteral("سيستم اجازه نداد رم گوشي وصل شود");
// the phone's memory could not be attached (then the system's own words)
inline const QString kMountFailed = QStringLiteral("رم گوشي وصل نشد");
// the system did not allow the phone's memory to be detached (then the system's own words)
inline const QString kUnmountRefused = QStringLiteral("سيستم اجازه نداد رم گوشي جدا شود");
// the phone's memory is no longer attached (taken out, or detached elsewhere; then the system's words)
inline const QString kCardGone = QStringLiteral("رم گوشي ديگر وصل نيست");
// the system's disk service did not answer and the phone's memory was not detached (then its words)
inline const QString kDiskServiceGone = QStringLiteral("سرويس ديسک سيستم پاسخ نداد و رم گوشي جدا نشد");
// the phone's memory was not detached (then the system's own words)
inline const QString kUnmountFailed = QStringLiteral("رم گوشي جدا نشد");

}  // namespace expected
