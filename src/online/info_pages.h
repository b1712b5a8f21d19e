#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "base/result.h"
#include "online/services_config.h"
#include "online/update_check.h"


// The information pages of the main window without their views: which page
// each view shows, online (the maker's site) and offline (the cached copy,
// else the page shipped with the program), the cached copies, the
// background probe of the site, the update check, and which loading views
// the closing waits for.
class InfoPages : public QObject
{
    Q_OBJECT
public:
    // A view of the window: its code name ("helpView") and the name
    // assistive technology reads ("Help page").
    struct View
    {
        QString name;
        QString spokenName;
    };
    // The nine views, in the order they are made: the info view, the three
    // banners, the five body views.
    static const QList<View> &views();
    // The views loaded at start: the info view and the five body views.
    static QStringList startViews();
    // The views the closing waits for, in order.
    static QStringList closingViews();
    // The closing waits this long at most for views that are still loading.
    static constexpr qint64 ClosingWaitMs = 10000;

    // `settingsFile` holds the "Services" section (read once, here);
    // `cacheFolder` the cached copies of the pages.
    InfoPages(const QString &settingsFile, const QString &cacheFolder, QObject *parent = nullptr);
    ~InfoPages() override;

    const ServicesConfig &services() const { return m_services; }

    // The local pages that stand in for `view` when its page cannot be had:
    // its cached copy (when it has one), then the shipped page.
    QStringList fallbacksOf(const QString &view) const;
    // The page of `view` on the site, in the user's language.
    QString onlineAddress(const QString &view, const QString &languageCode) const;
    // The page of `view` at an offline start: its cached copy, or the
    // shipped page for a view that is never cached.
    QString offlineAddress(const QString &view) const;
    // Where the page of `view` is copied once loaded from the web; empty
    // for a view that is never cached.
    QString cacheCopyOf(const QString &view) const;

    // Asks the site in the background whether it answers (one question at
    // a time); the first answer after none emits siteFound().
    void probeSite();
    bool isProbingSite() const { return m_probing; }
    bool siteAnswered() const { return m_siteAnswered; }

    // Asks in the background whether a newer version is published; the
    // answer emits updateChecked().
    void checkForUpdate();
    bool updateKnown() const { return m_updateKnown; }
    const UpdateInfo &update() const { return m_update; }

    // True while the closing is to go on waiting: the views of
    // closingViews() are taken one after the other, as long as each is
    // `busy`, but the wait as a whole lasts ClosingWaitMs at most (`clock`:
    // milliseconds on a clock that never goes back, read only while a view
    // is busy).  Once false, the next call starts a new wait.
    bool closingMustWait(const std::function<bool(const QString &view)> &busy, const std::function<qint64()> &clock);

    // `document` with the elements of class `className` hidden; fails with
    // "Invalid HTML document" for a blank document (no page loaded).
    static Result<QString> withTagsHidden(const QString &document, const QString &className);

signals:
    void siteFound();
    void updateChecked(bool newer);

private:
    ServicesConfig m_services;
    QString m_cacheFolder;
    bool m_siteAnswered = false;
    bool m_probing = false;
    bool m_updateKnown = false;
    UpdateInfo m_update;
    int m_waitIndex = 0;
    bool m_waiting = false;
    qint64 m_waitSince = 0;
};
