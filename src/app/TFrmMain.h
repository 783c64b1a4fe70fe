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
