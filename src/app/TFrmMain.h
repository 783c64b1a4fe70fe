#pragma once

#include <QMainWindow>

class AppPaths;
class QLabel;
class TDm;

// The counter screen.
class TFrmMain : public QMainWindow
{
    Q_OBJECT

public:
    TFrmMain(TDm &dm, const AppPaths &paths, QWidget *parent = nullptr);

    // Shows the login when the database is connected. False when it ended without a login ("종료", or a
    // termination signal): the program is to end.
    bool DoLogin();
    // Another start of the program asked for this window.
    void bringToFront();

private:
    void buildStatusBar();

    TDm &m_dm;
    const AppPaths &m_paths;
    QLabel *StatusIP = nullptr;
    QLabel *StatusDbConected = nullptr;
    QLabel *dspLogin = nullptr;
    QLabel *dspReadnCid = nullptr;
    QLabel *dspSaler = nullptr;
    QLabel *logView = nullptr;
    QLabel *Verinfo = nullptr;
};
