<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>TComputer</name>
    <message>
        <location filename="../../management/src/computers/ComputerModel.cpp" line="79"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/computers/ComputerModel.cpp" line="214"/>
        <source>Agent not installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/computers/ComputerModel.cpp" line="216"/>
        <source>Agent not started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/computers/ComputerModel.cpp" line="219"/>
        <source>An older Agent version is running (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/computers/ComputerModel.cpp" line="220"/>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/computers/ComputerModel.cpp" line="222"/>
        <source>Agent starting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/computers/ComputerModel.cpp" line="224"/>
        <source>Agent status unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/computers/ComputerModel.cpp" line="233"/>
        <source>Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TEditPowerSchemeFrame</name>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="114"/>
        <source>After 1 minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="115"/>
        <source>After 2 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="116"/>
        <source>After 3 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="117"/>
        <source>After 5 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="118"/>
        <source>After 10 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="119"/>
        <source>After 15 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="120"/>
        <source>After 20 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="121"/>
        <source>After 25 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="122"/>
        <source>After 30 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="123"/>
        <source>After 45 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="124"/>
        <source>After 1 hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="125"/>
        <source>After 2 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="126"/>
        <source>After 3 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="127"/>
        <source>After 4 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="128"/>
        <source>After 5 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="129"/>
        <source>Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="135"/>
        <source>After 6 hours</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <location filename="../src/overview/ProgressDialog.cpp" line="12"/>
        <source>Progress</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TPCHistoryForm</name>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="42"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TRemotePCInfo</name>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="226"/>
        <source>Interrogating PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="284"/>
        <source>Resolving IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="294"/>
        <source>Determining IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="304"/>
        <source>Resolving MAC Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="375"/>
        <source>Checking Admin Shares</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="483"/>
        <source>Copying Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="491"/>
        <source>Failed copying Service Locally to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="497"/>
        <source>Failed copying Service to %1\Admin$</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="505"/>
        <source>Failed copying Service to %1\C$</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="510"/>
        <source>No open Admin shares</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="527"/>
        <source>Registering Service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="537"/>
        <source>Failed Installing Service Locally.  Error is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="538"/>
        <source>Failed Installing Service.  Error is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="539"/>
        <source>Failed Starting Service Locally.  Error is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="540"/>
        <source>Failed Starting Service.  Error is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="573"/>
        <source>Starting Service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="609"/>
        <source>Stopping Service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="612"/>
        <source>Uninstalling Service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="619"/>
        <source>Failed uninstalling Service: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="628"/>
        <source>You do not appear to have administrative rights on this PC.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="629"/>
        <source>Continue anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="636"/>
        <source>Agent installed OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="638"/>
        <source>An error occurred starting the agent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="639"/>
        <source>Please check you have rights to start services on this PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="657"/>
        <source>An error occurred installing the agent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="658"/>
        <source>You need to be logged in as a local administrator.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="664"/>
        <source>The agent has already been installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="696"/>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="710"/>
        <source>There was a problem uninstalling the service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="705"/>
        <source>There was a problem stopping the service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="715"/>
        <source>Service uninstalled successfully.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TSelectSchemeForm</name>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="27"/>
        <source>Monday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="28"/>
        <source>Tuesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="29"/>
        <source>Wednesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="30"/>
        <source>Thursday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="31"/>
        <source>Friday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="32"/>
        <source>Saturday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="33"/>
        <source>Sunday</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TSinglePCPage</name>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="48"/>
        <source>Uninstalled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="50"/>
        <source>Installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="52"/>
        <source>Started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="54"/>
        <source>Starting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="56"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TWakeThread</name>
    <message>
        <location filename="../../management/src/wake/WakeService.cpp" line="67"/>
        <source>Closed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/wake/WakeService.cpp" line="69"/>
        <source>closed day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/wake/WakeService.cpp" line="226"/>
        <source>Cannot wake: no MAC address known</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/wake/WakeService.cpp" line="231"/>
        <source>Waking</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw</name>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="80"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="43"/>
        <source>Asleep since %1 (suspended by Dozewell)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="46"/>
        <source>Not responding since %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="54"/>
        <source>An older Agent version is running (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="55"/>
        <source>Right-click for the session history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="61"/>
        <source>Waiting to apply scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="62"/>
        <source>Problem applying scheme: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="70"/>
        <source>Agent not installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="72"/>
        <source>Agent not started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="74"/>
        <source>Scheme applied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="78"/>
        <source>Problem occurred: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="116"/>
        <source>%1 applied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="117"/>
        <source>%1 waiting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="118"/>
        <source>%1 not responding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="119"/>
        <source>%1 asleep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="120"/>
        <source>%1 without agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="131"/>
        <source>next automatic check %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/OverviewStatus.cpp" line="138"/>
        <location filename="../../reports/src/ReportData.cpp" line="96"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemoteComms.cpp" line="104"/>
        <source>Agent refuses this console&apos;s key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemotePCInfo.cpp" line="99"/>
        <source>This PC has no Dozewell agent: the agent is a Windows service, and this console runs on a PC without Windows. Manage the office&apos;s Windows PCs from the Computers list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/schemes/SchemeChanges.cpp" line="69"/>
        <source>No scheme on %1 (its scheme was deleted), waiting to apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/schemes/SchemeChanges.cpp" line="89"/>
        <location filename="../../reports/src/ReportPeriods.cpp" line="78"/>
        <source>%1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/schemes/SchemeChanges.cpp" line="101"/>
        <source>%1 and %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/schemes/SchemeChanges.cpp" line="118"/>
        <source>1 PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/schemes/SchemeChanges.cpp" line="118"/>
        <source>%1 PCs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/schemes/SchemeChanges.cpp" line="122"/>
        <source>The scheme %1 is used by %2 on %3.
Those days will have no scheme on these PCs. Delete it?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/schemes/SchemeChanges.cpp" line="127"/>
        <source>The schemes %1 are used by %2 on %3.
Those days will have no scheme on these PCs. Delete them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportPeriods.cpp" line="81"/>
        <source>Since %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportPeriods.cpp" line="84"/>
        <source>Until %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportPeriods.cpp" line="86"/>
        <source>All days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/SavingsCharts.cpp" line="31"/>
        <source>Minutes saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/SavingsCharts.cpp" line="86"/>
        <source>Cost saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/SavingsCharts.cpp" line="86"/>
        <source>Cost saved (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/SavingsCharts.cpp" line="88"/>
        <source>kgCO2 reduced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/SavingsCharts.cpp" line="88"/>
        <source>Hours saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/SavingsCharts.cpp" line="111"/>
        <source>Week beginning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/SavingsCharts.cpp" line="139"/>
        <source>%1 other PCs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/SavingsCharts.cpp" line="141"/>
        <source>Savings per PC (the %1 highest)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/SavingsCharts.cpp" line="142"/>
        <source>Savings per PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/SavingsCharts.cpp" line="149"/>
        <source>Savings per week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="44"/>
        <source>1 hr</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="44"/>
        <source>%1 hrs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="47"/>
        <source>1 min</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="47"/>
        <source>%1 mins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="221"/>
        <source>Hours awake per cause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="225"/>
        <source>%1 other causes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="226"/>
        <location filename="../../reports/src/AwakeReport.cpp" line="239"/>
        <source>Minutes awake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="236"/>
        <source>Hours awake per week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/CheckLeadership.cpp" line="15"/>
        <source>Automatic checks: waiting to take them over</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/CheckLeadership.cpp" line="18"/>
        <source>dwctl serve</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/CheckLeadership.cpp" line="18"/>
        <source>the console window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/CheckLeadership.cpp" line="19"/>
        <source>Automatic checks: run by %1 on %2 (process %3)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::AwakeReportSource</name>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="104"/>
        <source>PCs (%1): %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::CheckLeadership</name>
    <message>
        <location filename="../../management/src/checks/CheckLeadership.cpp" line="35"/>
        <source>Automatic checks: run by this console</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ComputerCheck</name>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="58"/>
        <source>Installing Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="62"/>
        <source>Agent Installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="69"/>
        <source>Failed Installing Agent:  %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="81"/>
        <source>Uninstalling Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="86"/>
        <source>Agent Uninstalled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="88"/>
        <source>Failed uninstalling Agent: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="95"/>
        <source>Attempting to Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="105"/>
        <source>Cannot establish IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="109"/>
        <source>PC is not responding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="119"/>
        <source>Agent is not running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="140"/>
        <source>Reading the current Power Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="151"/>
        <source>Cannot connect.  Error is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="158"/>
        <source>An older Agent version is installed (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="167"/>
        <source>Requesting Mac Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="173"/>
        <source>Error receiving Power events.  Error is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="178"/>
        <source>Error receiving awake times.  Error is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="182"/>
        <source>Setting the Power Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="184"/>
        <source>Sending Job Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="187"/>
        <source>Requesting Scheme Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="191"/>
        <source>Unexpected disconnection: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="195"/>
        <source>Power Scheme in use: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="204"/>
        <source>Unexpected disconnection getting system capabilities: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="212"/>
        <source>The PC is currently blocking suspends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="215"/>
        <source>The PC is currently blocking display suspends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="218"/>
        <source>The PC does not support suspend power management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="267"/>
        <source>Awake times not stored: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="279"/>
        <source>Sending the expected Power Scheme details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="280"/>
        <source>Collating the Power Schemes for this PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="285"/>
        <source>Transmitting Scheme Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="290"/>
        <source>Transmitted ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="293"/>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="303"/>
        <source>Unexpected error: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/checks/ComputerCheck.cpp" line="299"/>
        <source>Sending job details</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ReportPeriods</name>
    <message>
        <location filename="../../reports/src/ReportPeriods.cpp" line="66"/>
        <source>This week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportPeriods.cpp" line="67"/>
        <source>Last week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportPeriods.cpp" line="68"/>
        <source>This month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportPeriods.cpp" line="69"/>
        <source>Last month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportPeriods.cpp" line="70"/>
        <source>This year</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportPeriods.cpp" line="71"/>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportPeriods.cpp" line="72"/>
        <source>From/to dates</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::Reports</name>
    <message>
        <location filename="../../reports/src/ReportExport.cpp" line="33"/>
        <source>ASCII Text file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportExport.cpp" line="43"/>
        <source>CSV File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportPainter.cpp" line="81"/>
        <source>Cannot write %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::SchemeChanges</name>
    <message>
        <location filename="../../management/src/schemes/SchemeChanges.cpp" line="18"/>
        <source>Monday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/schemes/SchemeChanges.cpp" line="19"/>
        <source>Tuesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/schemes/SchemeChanges.cpp" line="20"/>
        <source>Wednesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/schemes/SchemeChanges.cpp" line="21"/>
        <source>Thursday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/schemes/SchemeChanges.cpp" line="22"/>
        <source>Friday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/schemes/SchemeChanges.cpp" line="23"/>
        <source>Saturday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/schemes/SchemeChanges.cpp" line="24"/>
        <source>Sunday</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::SchemeNames</name>
    <message>
        <location filename="../src/schemes/SchemeListRows.cpp" line="36"/>
        <source>A Power Scheme with that name already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeListRows.cpp" line="38"/>
        <source>A scheme with that name already exists</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::SeatHolder</name>
    <message>
        <location filename="../../management/src/owner/OwnerSeat.cpp" line="30"/>
        <source>the console&apos;s window (process %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/owner/OwnerSeat.cpp" line="33"/>
        <source>dwctl serve (process %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/owner/OwnerSeat.cpp" line="35"/>
        <source>%1 (process %2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::TRemoteCommsClass</name>
    <message>
        <location filename="../../management/src/agentclient/RemoteComms.cpp" line="69"/>
        <location filename="../../management/src/agentclient/RemoteComms.cpp" line="75"/>
        <source>Cannot establish connection (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemoteComms.cpp" line="69"/>
        <source>Host not found: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemoteComms.cpp" line="127"/>
        <source>Unexpected reply to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemoteComms.cpp" line="160"/>
        <source>Not authenticated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemoteComms.cpp" line="208"/>
        <source>The agent (version %1) cannot relay wakes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemoteComms.cpp" line="244"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemoteComms.cpp" line="346"/>
        <source>Failed Setting Scheme: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemoteComms.cpp" line="352"/>
        <source>Failed Activating Scheme: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/agentclient/RemoteComms.cpp" line="364"/>
        <source>Failed Setting Jobs: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::WakeService</name>
    <message>
        <location filename="../../management/src/wake/WakeService.cpp" line="152"/>
        <source>Woken (%1 s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/wake/WakeService.cpp" line="155"/>
        <source>Did not wake (%1 tries)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/wake/WakeService.cpp" line="158"/>
        <source>Wake packets sent (no address to see it come up)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/wake/WakeService.cpp" line="161"/>
        <source>Wake packets could not be sent: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/wake/WakeService.cpp" line="165"/>
        <source>%1, sent through the relay %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::reporttext</name>
    <message>
        <location filename="../../reports/src/ReportData.cpp" line="167"/>
        <source>Cost Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportData.cpp" line="169"/>
        <source>kgCO2 Reduced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportData.cpp" line="173"/>
        <source>PCs suspended by Dozewell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportData.cpp" line="177"/>
        <source>PCs suspended by power tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportData.cpp" line="181"/>
        <source>Computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportData.cpp" line="185"/>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportData.cpp" line="189"/>
        <source>Total Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportData.cpp" line="193"/>
        <source>Running total:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportData.cpp" line="200"/>
        <source>1 action left out of the sums: its wake lies before its sleep (a PC clock set back).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/ReportData.cpp" line="202"/>
        <source>%1 actions left out of the sums: their wake lies before their sleep (a PC clock set back).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="260"/>
        <source>What keeps PCs awake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="270"/>
        <source>A program Windows does not name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="273"/>
        <source>Remote session of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="276"/>
        <source>Disconnected session of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="279"/>
        <source>Maintenance job (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="282"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="290"/>
        <source>Log off idle sessions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="296"/>
        <source>Cause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="300"/>
        <source>Hours awake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="304"/>
        <source>kWh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="308"/>
        <source>Cost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="312"/>
        <source>CO2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="316"/>
        <source>PCs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../reports/src/AwakeReport.cpp" line="320"/>
        <source>What to do</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui</name>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="114"/>
        <source>Tips and Tricks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="115"/>
        <source>Did you know...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="116"/>
        <source>&amp;Next Tip &gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="117"/>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="118"/>
        <source>&amp;Show at Startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="124"/>
        <source>Research shows up to 60% of all PC users do not switch off their PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="125"/>
        <source>Leaving 10 PCs on overnight wastes up to £1,500  / $3,000 / 304,000 Yen per year every year!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="127"/>
        <source>Dozewell can automatically hibernate all your PCs for you.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="128"/>
        <source>Leaving a single PC on overnight for a year costs roughly £150 / $300 / 30,000 Yen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="129"/>
        <source>Dozewell gives you control over when your PCs shutdown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="130"/>
        <source>If your users forget to turn off their PCs, Dozewell can do it for you.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="131"/>
        <source>You can set different power saving settings for every day of the week with Dozewell.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="132"/>
        <source>The annual cost of electricity has risen year on year by as much as 25% and this trend is likely to continue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="134"/>
        <source>As few as 250 PCs, left on overnight and at weekends for a year would cost roughly £37,500 / $75,000 / 7,600,000 Yen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="136"/>
        <source>One PC and monitor typically uses 150 watts per hour.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="137"/>
        <source>A PC not switched off overnight and at weekends produces over 1000 pounds of extra carbon dioxide each year!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="139"/>
        <source>You can create multiple power templates with Dozewell.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="140"/>
        <source>Dozewell gives you the power to shutdown all the PCs on your network even if your users forget.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="142"/>
        <source>Shutdown or hibernate all idle PCs on your network at any time with Dozewell&apos;s power settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="144"/>
        <source>If you know that a PC is unlikely to be used past a certain time each day, you can configure Dozewell to shutdown, hibernate or standby the PC if it is still running after this time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="147"/>
        <source>You can configure Dozewell to shutdown, hibernate or standby any PCs left on past a certain time of day and check that the user has been idle for a certain amount of time first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="150"/>
        <source>Configure Windows power schemes for all your PCs and laptops from one central place with Dozewell.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="152"/>
        <source>You can produce reports on how many hours of electricity Dozewell has saved your organisation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="154"/>
        <source>One in five white-collar workers told a UK survey that they left their computers on at least three times a week, wasting more than £100m of electricity every year.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="156"/>
        <source>A PC put into standby may often use as much energy as if it had been left on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="157"/>
        <source>Dozewell can automatically shutdown your PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="158"/>
        <source>When a screen saver is running, a PC can still be consuming the same amount of energy as when it is being used.  Screen savers save screens, not energy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="160"/>
        <source>Leaving a PC on for a year generates as much carbon dioxide as driving a car for 1,000 miles.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/TipOfDay.cpp" line="162"/>
        <source>With Dozewell you can apply different settings to multiple users or PCs depending on the day of the week.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="24"/>
        <source>Configure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="29"/>
        <source>The wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="30"/>
        <source>On the first start the wizard asks whether you look after the PCs of a network or only this one, how to find the PCs (the directory or a range of addresses) and the port of the agents, and it makes a first power scheme. You can run it again from %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="34"/>
        <source>Finding the PCs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="35"/>
        <source>%1 searches the network and lists every PC it finds under Ungrouped Computers. At its next check the console installs its agent on each new PC; the Status column says how far it got. Drag PCs onto groups of your own to handle them together.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="39"/>
        <source>Schemes and tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="40"/>
        <source>A scheme is the power settings of one day: when the monitor and the disks turn off, when an idle PC goes to standby, and tasks at set times, such as suspending the PCs at 18:00 and waking them at 07:45. Make them in %1; an office scheme for weekdays and a stricter one for the weekend are a good start. Days the office is closed go into %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="46"/>
        <source>Applying</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="47"/>
        <source>Select PCs (or a group) and choose %1 to give each day of the week its scheme. A PC receives its week at its next check; %2 sends it at once. The Status column says &quot;Scheme applied&quot; once the PC has it, &quot;Waiting to apply scheme&quot; until then, and &quot;Not responding since 14:54&quot; when the PC could not be reached. %3 shows what happened on one PC.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="53"/>
        <source>Waking</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="54"/>
        <source>Wake tasks in a scheme wake the PCs before work. To wake PCs now, select them and choose %1; the Status column shows whether each one woke. A PC wakes only when Wake-on-LAN is switched on in its firmware settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="58"/>
        <source>Reading the reports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="59"/>
        <source>The Reports menu shows the hours the PCs slept and the electricity cost and carbon this saved, per PC and per week, for a period you choose (this week, last month, your own dates). Reports print, and save as PDF, text or CSV. Set the price of electricity, the power of a PC and your currency in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="66"/>
        <source>Getting started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="67"/>
        <source>Dozewell puts the office&apos;s PCs to sleep while nobody uses them, wakes them before work and shows what that saved. These steps take you through the first hour.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeTaskLook.cpp" line="39"/>
        <source>Shutdown the PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeTaskLook.cpp" line="41"/>
        <source>Hibernate the PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeTaskLook.cpp" line="43"/>
        <source>Place the PC into standby</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeTaskLook.cpp" line="45"/>
        <source>Wake the PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeTaskLook.cpp" line="86"/>
        <source>If the user has been idle for %1 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="63"/>
        <source>Uninstalled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="65"/>
        <source>Installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="67"/>
        <source>Started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="69"/>
        <source>Starting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="71"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::DayTaskStrip</name>
    <message>
        <location filename="../src/schemes/DayTaskStrip.cpp" line="54"/>
        <source>The day&apos;s power tasks</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::MessageBoxPrompts</name>
    <message>
        <location filename="../src/main/WindowPrompts.cpp" line="25"/>
        <location filename="../src/main/WindowPrompts.cpp" line="57"/>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/WindowPrompts.cpp" line="30"/>
        <location filename="../src/main/WindowPrompts.cpp" line="47"/>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/WindowPrompts.cpp" line="34"/>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/WindowPrompts.cpp" line="48"/>
        <source>Do not show this message again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/WindowPrompts.cpp" line="60"/>
        <source>Closing Dozewell will mean any tasks to wake your PCs will not be carried out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/WindowPrompts.cpp" line="63"/>
        <source>Run Dozewell in the background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/WindowPrompts.cpp" line="64"/>
        <source>Exit anyway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/WindowPrompts.cpp" line="69"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/WindowPrompts.cpp" line="70"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TADBrowserForm</name>
    <message>
        <location filename="../src/wizard/DirectoryBrowserDialog.cpp" line="207"/>
        <source>Browse Active Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/DirectoryBrowserDialog.cpp" line="211"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/DirectoryBrowserDialog.cpp" line="212"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TADVirtualTree</name>
    <message>
        <location filename="../src/wizard/DirectoryBrowserDialog.cpp" line="55"/>
        <source>Active Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/DirectoryBrowserDialog.cpp" line="170"/>
        <source>Checking...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TAboutForm</name>
    <message>
        <location filename="../src/main/AboutBox.cpp" line="29"/>
        <source>About Dozewell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/AboutBox.cpp" line="32"/>
        <source>Version Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/AboutBox.cpp" line="38"/>
        <source>Console:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/AboutBox.cpp" line="39"/>
        <source>Agent:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/AboutBox.cpp" line="41"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TAwakeReportForm</name>
    <message>
        <location filename="../src/reports/ReportWindows.cpp" line="344"/>
        <source>PCs:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/reports/ReportWindows.cpp" line="363"/>
        <source>Causes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/reports/ReportWindows.cpp" line="384"/>
        <source>All PCs</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TComputersModel</name>
    <message>
        <location filename="../src/overview/OverviewModels.cpp" line="256"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewModels.cpp" line="323"/>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewModels.cpp" line="325"/>
        <source>The power settings on this PC will not be changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewModels.cpp" line="338"/>
        <source>Computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewModels.cpp" line="340"/>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewModels.cpp" line="342"/>
        <source>Today&apos;s Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewModels.cpp" line="344"/>
        <source>Next Automatic Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewModels.cpp" line="346"/>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TConversionRatesForm</name>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="36"/>
        <source>Conversion rates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="38"/>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="41"/>
        <source>Typical Electricity values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="45"/>
        <source>Electricity cost per unit (kWh):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="46"/>
        <source>Typical PC / Monitor Power consumption (watts):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="48"/>
        <source>Carbon emissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="51"/>
        <source>DEFRA Conversion Factor (kWh -&gt; kgCO2):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="53"/>
        <source>Currency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="64"/>
        <source>Symbol:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="65"/>
        <source>Decimals:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="66"/>
        <source>Costs show as:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="74"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="75"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="104"/>
        <source>Not a valid power value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="105"/>
        <source>Not a valid unit cost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/ConversionRatesDialog.cpp" line="106"/>
        <source>Not a valid conversion factor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TEditPowerSchemeForm</name>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="553"/>
        <source>Edit Power Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="558"/>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="559"/>
        <source>Description:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="594"/>
        <source>Please enter a name for this Power Scheme</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TEditPowerSchemeFrame</name>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="147"/>
        <source>Tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="150"/>
        <source>Standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="151"/>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="155"/>
        <source>Windows Power Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="163"/>
        <source>Power tasks to carry out on each PC during the day.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="169"/>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="169"/>
        <source>Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="177"/>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="178"/>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="179"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="199"/>
        <source>Plugged in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="200"/>
        <source>Running on batteries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="202"/>
        <source>Turn off monitor:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="203"/>
        <source>Turn off hard disks:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="204"/>
        <source>System standby:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="205"/>
        <source>System hibernates:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="237"/>
        <source>Force a critical suspension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="239"/>
        <source>Ask permission to suspend from any running applications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="240"/>
        <source>Ignore any applications that don&apos;t respond</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="242"/>
        <source>Allow running applications to prompt the user for directions on how to prepare for suspension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="244"/>
        <source>Disable all wake events </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="245"/>
        <source>Require a password to resume after suspension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="255"/>
        <source>(Gives running applications the chance to deny an automated suspension)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="257"/>
        <source>(Still suspend if an application doesn&apos;t reply to the permission request)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="500"/>
        <location filename="../src/schemes/SchemeSettingsDialog.cpp" line="522"/>
        <source>There is already a task scheduled to run at that time</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TEditTaskForm</name>
    <message>
        <location filename="../src/schemes/TaskDialog.cpp" line="19"/>
        <source>Edit Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/TaskDialog.cpp" line="23"/>
        <source>At</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/TaskDialog.cpp" line="30"/>
        <source>Actions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/TaskDialog.cpp" line="32"/>
        <source>Wake the PC up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/TaskDialog.cpp" line="33"/>
        <source>Enter Suspend mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/TaskDialog.cpp" line="38"/>
        <source>Suspend Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/TaskDialog.cpp" line="41"/>
        <source>if the user has been idle for more than </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/TaskDialog.cpp" line="49"/>
        <source>minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/TaskDialog.cpp" line="52"/>
        <source>Shutdown the PC - No Power usage, completely turns off the PC.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/TaskDialog.cpp" line="55"/>
        <source>Hibernate the PC - Minimal Power usage, memory saved to the hard drive, unplugging while hibernated won&apos;t lose data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/TaskDialog.cpp" line="58"/>
        <source>Put the PC into Standby - Low Power usage, unplugging while in standby would lose data.  Quick to resume.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/TaskDialog.cpp" line="67"/>
        <source>If the PC is resumed, repeat this task.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TGettingStartedForm</name>
    <message>
        <location filename="../src/main/GettingStartedWindow.cpp" line="79"/>
        <source>Getting started</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TGroupsModel</name>
    <message>
        <location filename="../src/overview/OverviewModels.cpp" line="513"/>
        <source>Calculating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewModels.cpp" line="523"/>
        <source>Groups</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::THolidaysForm</name>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="70"/>
        <source>Holidays</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="80"/>
        <source>Closed days of:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="93"/>
        <source>Days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="93"/>
        <source>Closed for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="93"/>
        <location filename="../src/settings/HolidaysDialog.cpp" line="136"/>
        <source>Note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="103"/>
        <source>Whole office closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="106"/>
        <source>Group closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="109"/>
        <source>&amp;Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="130"/>
        <source>Christmas, stocktaking...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="131"/>
        <source>&amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="132"/>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="134"/>
        <source>to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="141"/>
        <source>Closed-day scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="182"/>
        <location filename="../src/settings/HolidaysDialog.cpp" line="200"/>
        <source>The whole office</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="190"/>
        <source>Each PC&apos;s Sunday scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="203"/>
        <source>A deleted group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="226"/>
        <source>Close days for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="227"/>
        <source>Close days for the whole office</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="266"/>
        <source>Each group keeps its own scheme on closed days; choose a group.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="270"/>
        <source>On closed days the PCs of %1 keep:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="283"/>
        <source>The closed-day scheme could not be stored:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="310"/>
        <source>The closed days could not be stored:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/settings/HolidaysDialog.cpp" line="322"/>
        <source>The closed days could not be removed:
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TMainForm</name>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="63"/>
        <source>Running on %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="77"/>
        <location filename="../src/main/MainWindow.cpp" line="78"/>
        <location filename="../src/main/MainWindow.cpp" line="415"/>
        <source>Dozewell Console</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="107"/>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="109"/>
        <source>Start Dozewell &amp;Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="110"/>
        <source>&amp;Edit Power Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="111"/>
        <source>Edit Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="114"/>
        <source>&amp;Change conversion rates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="115"/>
        <source>&amp;Holidays</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="116"/>
        <source>Show Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="117"/>
        <source>&amp;Getting started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="119"/>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="125"/>
        <source>&amp;Reports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="127"/>
        <source>Total hours saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="128"/>
        <source>Total hours saved via power tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="130"/>
        <source>Total cost saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="131"/>
        <source>Total cost saved via power tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="133"/>
        <source>Carbon emissions saving report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="134"/>
        <source>Carbon emissions saving via power tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="136"/>
        <source>PCs suspended by Dozewell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="137"/>
        <source>Schemes in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="139"/>
        <source>What keeps PCs awake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="159"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="161"/>
        <source>Configure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="170"/>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="191"/>
        <source>There was a problem initialising Dozewell.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="192"/>
        <source>The error was:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="193"/>
        <source>Cannot continue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="417"/>
        <source>Show Dozewell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/main/MainWindow.cpp" line="418"/>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TNetCheckProgressForm</name>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="207"/>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="212"/>
        <source>Checking for Network connectivity...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TNetScanProgressForm</name>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="92"/>
        <source>Scanning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="86"/>
        <source>Scanning for Networked PCs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="89"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="109"/>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="136"/>
        <source>Checking: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="145"/>
        <source>Note: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="171"/>
        <source>Scan finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="173"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="181"/>
        <source>No PCs found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="183"/>
        <source>1 PC found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="184"/>
        <source>%1 PCs found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="186"/>
        <source>%1, none new</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="190"/>
        <source>%1 and %2 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/ScanProgressWindow.cpp" line="192"/>
        <source>%1, %2 new: %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TOverviewPage</name>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="89"/>
        <source>&amp;Find my PCs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="90"/>
        <source>Install Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="91"/>
        <source>Remove Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="93"/>
        <source>Delete Computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="94"/>
        <source>Change Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="95"/>
        <source>Apply Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="98"/>
        <source>PC Properties / Session History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="99"/>
        <location filename="../src/overview/OverviewPage.cpp" line="527"/>
        <source>New Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="101"/>
        <source>Change Scheme for Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="103"/>
        <source>Check Group Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="104"/>
        <source>Delete Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="160"/>
        <source>Groups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="162"/>
        <source>Computers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="170"/>
        <source>Overview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="192"/>
        <source>Apply to Group Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="204"/>
        <source>Reports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="60"/>
        <source>%1 could not be deleted: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="96"/>
        <source>Wake Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="394"/>
        <source>Some computers are busy performing actions or not responding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="410"/>
        <location filename="../src/overview/OverviewPage.cpp" line="560"/>
        <source>Deleting Computer:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="430"/>
        <source>Some computers are busy performing actions and could not be deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="478"/>
        <source>Not all the PCs you selected are running the Dozewell agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="479"/>
        <source>Please install the agent before setting a scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="480"/>
        <source>Please install the agent before setting a scheme.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="483"/>
        <source>You can apply your changes immediately by clicking &quot;Apply to Group now&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="484"/>
        <source>You can apply your changes immediately by clicking &quot;Apply Now&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="485"/>
        <source>Otherwise the PCs will be automatically updated during the next check.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="510"/>
        <source>One of more PCs are already being checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="527"/>
        <source>Enter Group Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="532"/>
        <source>That group already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="538"/>
        <source>The group could not be stored: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="543"/>
        <source>You can organise your PCs by dragging them from any group into your new group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="576"/>
        <source>Some PCs are currently being checked and could not be deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="583"/>
        <source>The group could not be deleted: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/OverviewPage.cpp" line="601"/>
        <source>To move computers between groups, drag the computers<byte value="xd"/>
onto the name of the appropriate group</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TPCHistoryForm</name>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="62"/>
        <location filename="../src/history/PCHistoryWindow.cpp" line="170"/>
        <source>PC Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="67"/>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="69"/>
        <source>This is the history of the Power events / actions that occurred on the PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="71"/>
        <source>Power Action History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="72"/>
        <source>Awake</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="74"/>
        <source>This is the history of Dozewell&apos;s communications with this PC since you started Dozewell.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="77"/>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="78"/>
        <source>Clear the session History for this PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="84"/>
        <source>Session History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="107"/>
        <source>PC Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="107"/>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="107"/>
        <source>MAC Address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="108"/>
        <source>Last Checked:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="108"/>
        <source>Next Check:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="108"/>
        <source>Current Scheme:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="112"/>
        <location filename="../src/history/PCHistoryWindow.cpp" line="118"/>
        <location filename="../src/history/PCHistoryWindow.cpp" line="198"/>
        <location filename="../src/history/PCHistoryWindow.cpp" line="200"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="123"/>
        <location filename="../src/history/PCHistoryWindow.cpp" line="223"/>
        <source>Errors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="154"/>
        <source>These are the times this PC stayed on past its idle time-out, and what kept it awake.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="162"/>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="162"/>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="162"/>
        <source>Minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="162"/>
        <source>Causes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="169"/>
        <source>Properties for PC %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="209"/>
        <source>Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="218"/>
        <source>If this is not the case you may want to check for newer drivers for this PC as this is a common cause of suspend failures.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="220"/>
        <source>Warnings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="224"/>
        <source>The hardware of this PC does not support Suspend.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="226"/>
        <source>When last checked, this PC was blocking suspend operations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="228"/>
        <source>This can be perfectly normal behaviour.  Applications such as fax or web servers, answering machines and network management tools often need to block suspend operations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="233"/>
        <source>When last checked, this PC was blocking display suspend operations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="235"/>
        <source>This can be perfectly normal behaviour.  Multimedia applications such as Presentation software or DVD players usually stop the monitor switching off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="257"/>
        <source>%1 - %2.  Duration: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="261"/>
        <source>%1 - %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TPCSchemesReportForm</name>
    <message>
        <location filename="../src/reports/ReportWindows.cpp" line="459"/>
        <location filename="../src/reports/ReportWindows.cpp" line="471"/>
        <source>Schemes in use</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TPowerSchemesEditor</name>
    <message>
        <location filename="../src/schemes/SchemeEditorWindow.cpp" line="33"/>
        <source>Edit Power Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeEditorWindow.cpp" line="39"/>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeEditorWindow.cpp" line="39"/>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeEditorWindow.cpp" line="46"/>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeEditorWindow.cpp" line="47"/>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SchemeEditorWindow.cpp" line="48"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TReportForm</name>
    <message>
        <location filename="../src/reports/ReportWindows.cpp" line="73"/>
        <source>Dozewell Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/reports/ReportWindows.cpp" line="104"/>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/reports/ReportWindows.cpp" line="109"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TReportPeriodBar</name>
    <message>
        <location filename="../src/reports/ReportPeriodBar.cpp" line="14"/>
        <source>Period:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/reports/ReportPeriodBar.cpp" line="30"/>
        <source>to</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TReportPreview</name>
    <message>
        <location filename="../src/reports/ReportPreview.cpp" line="80"/>
        <source>Cannot write %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/reports/ReportPreview.cpp" line="38"/>
        <source>Print Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/reports/ReportPreview.cpp" line="52"/>
        <source>Zoom in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/reports/ReportPreview.cpp" line="53"/>
        <source>Zoom out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/reports/ReportPreview.cpp" line="54"/>
        <source>Whole page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/reports/ReportPreview.cpp" line="56"/>
        <location filename="../src/reports/ReportPreview.cpp" line="88"/>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/reports/ReportPreview.cpp" line="57"/>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/reports/ReportPreview.cpp" line="59"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/reports/ReportPreview.cpp" line="65"/>
        <source>PDF file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TScheduleJobForm</name>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="322"/>
        <source>Schedule Defrag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="325"/>
        <source>Set the time for Dozewell to start defrag on your selected PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="328"/>
        <source>Don&apos;t defrag this PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="329"/>
        <source>Automatically defrag this PC:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="331"/>
        <source>Once a week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="331"/>
        <source>Once a month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="338"/>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="341"/>
        <source>The Windows defragmentation software can take a very long time to fully defragment large hard drives.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/history/PCHistoryWindow.cpp" line="344"/>
        <source>To allow the maximum defragmentation time, Dozewell will configure defrag to run as a background task when the PC is restarted rather than running before a shutdown.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TSelectSchemeForm</name>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="39"/>
        <source>Select a Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="41"/>
        <source>Select the Power Scheme to apply to your selected PCs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="42"/>
        <source>No Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="43"/>
        <source>Use one of these for every day of the week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="44"/>
        <source>Use different schemes on different days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="54"/>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="54"/>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="65"/>
        <source>Daily Power Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/schemes/SelectSchemeDialog.cpp" line="69"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TSinglePCPage</name>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="67"/>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="67"/>
        <source>Dozewell manages your power settings through a management agent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="70"/>
        <source>Dozewell Agent Status: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="75"/>
        <location filename="../src/overview/SinglePCPage.cpp" line="303"/>
        <source>Install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="85"/>
        <source>Power Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="86"/>
        <source>As well as having complete control over the power settings of your PC, with Dozewell you can configure advanced Power scheme settings and even configure power tasks.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="89"/>
        <source>There are some applications and device drivers that do not correctly handle power management settings and can stop PCs from automatically going into standby when it is perfectly safe for the PC to do so.  Configure power tasks to ensure your PC still switches off when you want it to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="95"/>
        <source>Current Scheme:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="96"/>
        <location filename="../src/overview/SinglePCPage.cpp" line="233"/>
        <location filename="../src/overview/SinglePCPage.cpp" line="251"/>
        <location filename="../src/overview/SinglePCPage.cpp" line="289"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="100"/>
        <source>Create</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="101"/>
        <source>Change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="107"/>
        <source>Savings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="107"/>
        <source>Since you installed Dozewell...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="111"/>
        <source>Statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="111"/>
        <source>Total saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="111"/>
        <source>Total saved via Power Tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="128"/>
        <source>Rates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="129"/>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="138"/>
        <source>Defragmentation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="139"/>
        <source>Regularly defragmenting your hard drives can greatly increase efficiency and speed of access.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="142"/>
        <source>The Windows defragmentation software can take a very long time to fully defragment large hard drives.  To allow the maximum defragmentation time, Dozewell can configure defrag to run as a background task when the PC is started rather than running before a shutdown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="147"/>
        <source>Configure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="225"/>
        <source>The Dozewell Agent is not running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="281"/>
        <source>Time saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="281"/>
        <source>Cost saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="282"/>
        <source>Carbon emissions reduced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="303"/>
        <source>Uninstall</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="377"/>
        <source>Install the client first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/overview/SinglePCPage.cpp" line="389"/>
        <source>The existing Power Scheme on the selected PCs will be maintained.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::WizardForm</name>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="170"/>
        <source>Dozewell Configuration Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="197"/>
        <source>Welcome to the Dozewell Configuration Wizard.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="205"/>
        <source>This wizard helps you set the Dozewell configuration properties for your network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="208"/>
        <source>Click Next to continue with wizard. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="215"/>
        <source>Find my PCs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="216"/>
        <source>Before configuring your power settings, you need to build a list of all the PCs on your network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="219"/>
        <source>I am part of a network.  Search for all networked PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="221"/>
        <source>I am not part of a network.  Run in stand-alone mode.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="226"/>
        <source>How do you want to search for the PCs on your network?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="238"/>
        <source>Active Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="239"/>
        <source>Finds any PC listed in your Active Directory even if they are currently switched off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="249"/>
        <source>Browse Active Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="253"/>
        <source>Root:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="260"/>
        <source>Network Neighbourhood</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="261"/>
        <source>Finds any PC in your Network neighborhood.  This will only find PCs that are currently switched on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="265"/>
        <source>Range of IP addresses to scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="266"/>
        <source>Finds any PC in the TCP/IP range you specify.  This will only find PCs that are currently switched on and responding to pings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="275"/>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="275"/>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="309"/>
        <source>Install Dozewell&apos;s Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="310"/>
        <source>Set the port and install Dozewell&apos;s management agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="312"/>
        <location filename="../src/wizard/WizardWindow.cpp" line="347"/>
        <source>Power Management Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="314"/>
        <source>Dozewell communicates with its Agent using communications ports.  Please specify a port to communicate with the agent on. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="319"/>
        <location filename="../src/wizard/WizardWindow.cpp" line="471"/>
        <source>Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="322"/>
        <source>Installation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="325"/>
        <source>Dozewell manages your power settings though an agent service.  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="331"/>
        <source>Install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="333"/>
        <source>Agent status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="343"/>
        <source>Configure Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="344"/>
        <source>Set your preferred method for installing the agent and the frequency that Dozewell checks your PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="350"/>
        <source>Port to communicate with the agent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="352"/>
        <source>Dozewell needs to install an agent on each PC to control power settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="353"/>
        <source>Install automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="355"/>
        <source>Manual install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="364"/>
        <source>Automatically Apply Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="366"/>
        <source>Some of your PCs may be off when you change your Power schemes and other applications may occasionally alter the windows power settings of your PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="370"/>
        <source>Dozewell can automatically check your PCs receive your schemes when they are switched on and protect your chosen scheme.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="377"/>
        <source>Days between checks:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="383"/>
        <source>Power Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="384"/>
        <source>Create different power schemes to use on your PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="387"/>
        <source>These are the power schemes you can apply to your PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="389"/>
        <source>Create additional power schemes or edit existing ones.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="390"/>
        <source>Power Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="394"/>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="394"/>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="401"/>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="403"/>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="405"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="427"/>
        <source>Database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="428"/>
        <source>Choose where Dozewell keeps its computers, schemes and history.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="430"/>
        <source>On this PC, for this console alone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="432"/>
        <source>On a Firebird server, shared with other consoles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="440"/>
        <source>Consoles that share a database take turns at the automatic checks; each edits and views as usual.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="463"/>
        <source>Default (3050)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="465"/>
        <source>the server&apos;s folder of Dozewell.fdb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="469"/>
        <source>unchanged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="470"/>
        <source>Server:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="472"/>
        <source>Folder:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="473"/>
        <source>User:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="474"/>
        <source>Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="479"/>
        <source>A change takes effect when Dozewell next starts. The database must be on the server already.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="516"/>
        <source>Dozewell opens the database on %1 from its next start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="517"/>
        <source>Dozewell opens the database on this PC from its next start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="527"/>
        <source>&amp;Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="529"/>
        <location filename="../src/wizard/WizardWindow.cpp" line="649"/>
        <source>&amp;Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="532"/>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="649"/>
        <source>Finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="727"/>
        <source>The settings could not be written to the folder %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="743"/>
        <source>Are you sure you want to close the wizard?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="744"/>
        <source>You have never configured Dozewell before.  Quitting the wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/wizard/WizardWindow.cpp" line="745"/>
        <source>will end the program.  Are you sure you want to quit?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
