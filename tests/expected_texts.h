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
