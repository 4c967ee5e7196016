<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>TComputer</name>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="70"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="109"/>
        <source>Agent not installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="111"/>
        <source>Agent not started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="114"/>
        <source>An older Agent version is running (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="115"/>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="117"/>
        <source>Agent starting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="119"/>
        <source>Agent status unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="128"/>
        <source>Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="218"/>
        <source>Attempting to Connect</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="229"/>
        <source>Cannot establish IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="233"/>
        <source>PC is not responding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="240"/>
        <source>Agent is not running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="257"/>
        <source>Reading the current Power Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="279"/>
        <source>Cannot connect.  Error is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="286"/>
        <source>An older Agent version is installed (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="296"/>
        <source>Requesting Mac Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="301"/>
        <source>Error receiving Power events.  Error is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="305"/>
        <source>Setting the Power Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="307"/>
        <source>Sending Job Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="310"/>
        <source>Requesting Scheme Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="314"/>
        <source>Unexpected disconnection: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="318"/>
        <source>Power Scheme in use: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="333"/>
        <source>Unexpected disconnection getting system capabilities: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="341"/>
        <source>The PC is currently blocking suspends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="344"/>
        <source>The PC is currently blocking display suspends</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="347"/>
        <source>The PC does not support suspend power management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="382"/>
        <source>Sending the expected Power Scheme details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="383"/>
        <source>Collating the Power Schemes for this PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="390"/>
        <source>Transmitting Scheme Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="395"/>
        <source>Transmitted ok</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="398"/>
        <location filename="../../management/src/MPComputers.cpp" line="408"/>
        <source>Unexpected error: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="404"/>
        <source>Sending job details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="414"/>
        <source>Installing Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="420"/>
        <source>Agent Installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="431"/>
        <source>Failed Installing Agent:  %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="440"/>
        <source>Uninstalling Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="446"/>
        <source>Agent Uninstalled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPComputers.cpp" line="448"/>
        <source>Failed uninstalling Agent: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TEditPowerSchemeFrame</name>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="117"/>
        <source>After 1 minute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="118"/>
        <source>After 2 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="119"/>
        <source>After 3 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="120"/>
        <source>After 5 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="121"/>
        <source>After 10 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="122"/>
        <source>After 15 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="123"/>
        <source>After 20 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="124"/>
        <source>After 25 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="125"/>
        <source>After 30 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="126"/>
        <source>After 45 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="127"/>
        <source>After 1 hour</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="128"/>
        <source>After 2 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="129"/>
        <source>After 3 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="130"/>
        <source>After 4 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="131"/>
        <source>After 5 hours</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="132"/>
        <source>Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="138"/>
        <source>After 6 hours</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <location filename="../src/ProgressForm.cpp" line="12"/>
        <source>Progress</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TPCHistoryForm</name>
    <message>
        <location filename="../src/uPCHistory.cpp" line="33"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TRemotePCInfo</name>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="195"/>
        <source>Interrogating PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="253"/>
        <source>Resolving IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="263"/>
        <source>Determining IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="273"/>
        <source>Resolving MAC Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="341"/>
        <source>Checking Admin Shares</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="438"/>
        <source>Copying Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="446"/>
        <source>Failed copying Service Locally to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="452"/>
        <source>Failed copying Service to %1\Admin$</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="460"/>
        <source>Failed copying Service to %1\C$</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="465"/>
        <source>No open Admin shares</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="482"/>
        <source>Registering Service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="492"/>
        <source>Failed Installing Service Locally.  Error is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="493"/>
        <source>Failed Installing Service.  Error is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="494"/>
        <source>Failed Starting Service Locally.  Error is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="495"/>
        <source>Failed Starting Service.  Error is: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="528"/>
        <source>Starting Service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="561"/>
        <source>Stopping Service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="564"/>
        <source>Uninstalling Service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="571"/>
        <source>Failed uninstalling Service: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="580"/>
        <source>You do not appear to have administrative rights on this PC.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="581"/>
        <source>Continue anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="588"/>
        <source>Agent installed OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="590"/>
        <source>An error occurred starting the agent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="591"/>
        <source>Please check you have rights to start services on this PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="605"/>
        <source>An error occurred installing the agent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="606"/>
        <source>You need to be logged in as a local administrator.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="612"/>
        <source>The agent has already been installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="640"/>
        <location filename="../../management/src/RemotePCInfo.cpp" line="654"/>
        <source>There was a problem uninstalling the service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="649"/>
        <source>There was a problem stopping the service</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemotePCInfo.cpp" line="658"/>
        <source>Service uninstalled successfully.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TSelectSchemeForm</name>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="27"/>
        <source>Monday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="28"/>
        <source>Tuesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="29"/>
        <source>Wednesday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="30"/>
        <source>Thursday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="31"/>
        <source>Friday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="32"/>
        <source>Saturday</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="33"/>
        <source>Sunday</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TSinglePCPage</name>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="52"/>
        <source>Uninstalled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="54"/>
        <source>Installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="56"/>
        <source>Started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="58"/>
        <source>Starting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="60"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TWakeThread</name>
    <message>
        <location filename="../../management/src/MPManager.cpp" line="180"/>
        <source>Cannot wake: no MAC address known</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPManager.cpp" line="183"/>
        <source>Waking</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw</name>
    <message>
        <location filename="../src/SchemeTaskLook.cpp" line="39"/>
        <source>Shutdown the PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SchemeTaskLook.cpp" line="41"/>
        <source>Hibernate the PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SchemeTaskLook.cpp" line="43"/>
        <source>Place the PC into standby</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SchemeTaskLook.cpp" line="45"/>
        <source>Wake the PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SchemeTaskLook.cpp" line="86"/>
        <source>If the user has been idle for %1 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="60"/>
        <source>Uninstalled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="62"/>
        <source>Installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="64"/>
        <source>Started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="66"/>
        <source>Starting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="68"/>
        <location filename="../../management/src/OverviewStatus.cpp" line="54"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/OverviewStatus.cpp" line="28"/>
        <source>An older Agent version is running (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/OverviewStatus.cpp" line="29"/>
        <source>Right-click for the session history</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/OverviewStatus.cpp" line="35"/>
        <source>Waiting to apply scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/OverviewStatus.cpp" line="36"/>
        <source>Problem applying scheme: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/OverviewStatus.cpp" line="44"/>
        <source>Agent not installed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/OverviewStatus.cpp" line="46"/>
        <source>Agent not started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/OverviewStatus.cpp" line="48"/>
        <source>Scheme applied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/OverviewStatus.cpp" line="52"/>
        <source>Problem occurred: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/OverviewStatus.cpp" line="59"/>
        <location filename="../../management/src/ReportData.cpp" line="93"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemoteComms.cpp" line="104"/>
        <source>Agent refuses this console&apos;s key</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::DayTaskStrip</name>
    <message>
        <location filename="../src/DayTaskStrip.cpp" line="54"/>
        <source>The day&apos;s power tasks</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::Reports</name>
    <message>
        <location filename="../../management/src/ReportExport.cpp" line="33"/>
        <source>ASCII Text file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/ReportExport.cpp" line="43"/>
        <source>CSV File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::TEditPowerSchemeForm</name>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="556"/>
        <source>Edit Power Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="561"/>
        <source>Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="562"/>
        <source>Description:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="597"/>
        <source>Please enter a name for this Power Scheme</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::TEditPowerSchemeFrame</name>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="150"/>
        <source>Tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="153"/>
        <source>Standard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="154"/>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="158"/>
        <source>Windows Power Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="166"/>
        <source>Power tasks to carry out on each PC during the day.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="172"/>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="172"/>
        <source>Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="180"/>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="181"/>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="182"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="202"/>
        <source>Plugged in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="203"/>
        <source>Running on batteries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="205"/>
        <source>Turn off monitor:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="206"/>
        <source>Turn off hard disks:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="207"/>
        <source>System standby:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="208"/>
        <source>System hibernates:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="240"/>
        <source>Force a critical suspension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="242"/>
        <source>Ask permission to suspend from any running applications</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="243"/>
        <source>Ignore any applications that don&apos;t respond</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="245"/>
        <source>Allow running applications to prompt the user for directions on how to prepare for suspension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="247"/>
        <source>Disable all wake events </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="248"/>
        <source>Require a password to resume after suspension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="258"/>
        <source>(Gives running applications the chance to deny an automated suspension)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="260"/>
        <source>(Still suspend if an application doesn&apos;t reply to the permission request)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditPowerScheme.cpp" line="503"/>
        <location filename="../src/uEditPowerScheme.cpp" line="525"/>
        <source>There is already a task scheduled to run at that time</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::TEditTaskForm</name>
    <message>
        <location filename="../src/uEditTask.cpp" line="19"/>
        <source>Edit Task</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditTask.cpp" line="23"/>
        <source>At</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditTask.cpp" line="30"/>
        <source>Actions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditTask.cpp" line="32"/>
        <source>Wake the PC up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditTask.cpp" line="33"/>
        <source>Enter Suspend mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditTask.cpp" line="38"/>
        <source>Suspend Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditTask.cpp" line="41"/>
        <source>if the user has been idle for more than </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditTask.cpp" line="49"/>
        <source>minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditTask.cpp" line="52"/>
        <source>Shutdown the PC - No Power usage, completely turns off the PC.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditTask.cpp" line="55"/>
        <source>Hibernate the PC - Minimal Power usage, memory saved to the hard drive, unplugging while hibernated won&apos;t lose data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditTask.cpp" line="58"/>
        <source>Put the PC into Standby - Low Power usage, unplugging while in standby would lose data.  Quick to resume.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uEditTask.cpp" line="67"/>
        <source>If the PC is resumed, repeat this task.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::TMPManager</name>
    <message>
        <location filename="../../management/src/MPManager.cpp" line="136"/>
        <source>Woken (%1 s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPManager.cpp" line="139"/>
        <source>Did not wake (%1 tries)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPManager.cpp" line="142"/>
        <source>Wake packets sent (no address to see it come up)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/MPManager.cpp" line="145"/>
        <source>Wake packets could not be sent: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::TPCHistoryForm</name>
    <message>
        <location filename="../src/uPCHistory.cpp" line="53"/>
        <location filename="../src/uPCHistory.cpp" line="150"/>
        <source>PC Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="58"/>
        <source>Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="60"/>
        <source>This is the history of the Power events / actions that occurred on the PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="62"/>
        <source>Power Action History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="64"/>
        <source>This is the history of Dozewell&apos;s communications with this PC since you started Dozewell.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="67"/>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="68"/>
        <source>Clear the session History for this PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="74"/>
        <source>Session History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="104"/>
        <source>PC Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="104"/>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="104"/>
        <source>MAC Address:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="105"/>
        <source>Last Checked:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="105"/>
        <source>Next Check:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="105"/>
        <source>Current Scheme:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="109"/>
        <location filename="../src/uPCHistory.cpp" line="115"/>
        <location filename="../src/uPCHistory.cpp" line="177"/>
        <location filename="../src/uPCHistory.cpp" line="179"/>
        <source>Unknown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="120"/>
        <location filename="../src/uPCHistory.cpp" line="202"/>
        <source>Errors</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="149"/>
        <source>Properties for PC %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="188"/>
        <source>Never</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="197"/>
        <source>If this is not the case you may want to check for newer drivers for this PC as this is a common cause of suspend failures.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="199"/>
        <source>Warnings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="203"/>
        <source>The hardware of this PC does not support Suspend.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="205"/>
        <source>When last checked, this PC was blocking suspend operations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="207"/>
        <source>This can be perfectly normal behaviour.  Applications such as fax or web servers, answering machines and network management tools often need to block suspend operations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="212"/>
        <source>When last checked, this PC was blocking display suspend operations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="214"/>
        <source>This can be perfectly normal behaviour.  Multimedia applications such as Presentation software or DVD players usually stop the monitor switching off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="236"/>
        <source>%1 - %2.  Duration: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="240"/>
        <source>%1 - %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::TPowerSchemesEditor</name>
    <message>
        <location filename="../src/uPowerSchemesEditor.cpp" line="29"/>
        <source>Edit Power Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPowerSchemesEditor.cpp" line="35"/>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPowerSchemesEditor.cpp" line="35"/>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPowerSchemesEditor.cpp" line="42"/>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPowerSchemesEditor.cpp" line="43"/>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPowerSchemesEditor.cpp" line="44"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPowerSchemesEditor.cpp" line="125"/>
        <source>A Power Scheme with that name already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPowerSchemesEditor.cpp" line="155"/>
        <source>A scheme with that name already exists</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::TRemoteCommsClass</name>
    <message>
        <location filename="../../management/src/RemoteComms.cpp" line="69"/>
        <location filename="../../management/src/RemoteComms.cpp" line="75"/>
        <source>Cannot establish connection (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemoteComms.cpp" line="69"/>
        <source>Host not found: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemoteComms.cpp" line="127"/>
        <source>Unexpected reply to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemoteComms.cpp" line="160"/>
        <source>Not authenticated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemoteComms.cpp" line="226"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemoteComms.cpp" line="293"/>
        <source>Failed Setting Scheme: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemoteComms.cpp" line="299"/>
        <source>Failed Activating Scheme: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/RemoteComms.cpp" line="311"/>
        <source>Failed Setting Jobs: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::TScheduleJobForm</name>
    <message>
        <location filename="../src/uPCHistory.cpp" line="267"/>
        <source>Schedule Defrag</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="270"/>
        <source>Set the time for Dozewell to start defrag on your selected PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="273"/>
        <source>Don&apos;t defrag this PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="274"/>
        <source>Automatically defrag this PC:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="276"/>
        <source>Once a week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="276"/>
        <source>Once a month</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="283"/>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="286"/>
        <source>The Windows defragmentation software can take a very long time to fully defragment large hard drives.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uPCHistory.cpp" line="289"/>
        <source>To allow the maximum defragmentation time, Dozewell will configure defrag to run as a background task when the PC is restarted rather than running before a shutdown.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::TSelectSchemeForm</name>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="45"/>
        <source>Select a Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="47"/>
        <source>Select the Power Scheme to apply to your selected PCs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="48"/>
        <source>No Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="49"/>
        <source>Use one of these for every day of the week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="50"/>
        <source>Use different schemes on different days</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="60"/>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="60"/>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="71"/>
        <source>Daily Power Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uSelectScheme.cpp" line="75"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::TSinglePCPage</name>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="71"/>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="71"/>
        <source>Dozewell manages your power settings through a management agent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="74"/>
        <source>Dozewell Agent Status: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="79"/>
        <location filename="../src/SinglePCPage.cpp" line="286"/>
        <source>Install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="85"/>
        <source>Power Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="86"/>
        <source>As well as having complete control over the power settings of your PC, with Dozewell you can configure advanced Power scheme settings and even configure power tasks.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="89"/>
        <source>There are some applications and device drivers that do not correctly handle power management settings and can stop PCs from automatically going into standby when it is perfectly safe for the PC to do so.  Configure power tasks to ensure your PC still switches off when you want it to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="95"/>
        <source>Current Scheme:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="96"/>
        <location filename="../src/SinglePCPage.cpp" line="235"/>
        <location filename="../src/SinglePCPage.cpp" line="272"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="100"/>
        <source>Create</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="101"/>
        <source>Change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="107"/>
        <source>Savings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="107"/>
        <source>Since you installed Dozewell...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="111"/>
        <source>Statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="111"/>
        <source>Total saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="111"/>
        <source>Total saved via Power Tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="128"/>
        <source>Rates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="129"/>
        <source>History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="138"/>
        <source>Defragmentation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="139"/>
        <source>Regularly defragmenting your hard drives can greatly increase efficiency and speed of access.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="142"/>
        <source>The Windows defragmentation software can take a very long time to fully defragment large hard drives.  To allow the maximum defragmentation time, Dozewell can configure defrag to run as a background task when the PC is started rather than running before a shutdown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="147"/>
        <source>Configure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="222"/>
        <source>The Dozewell Agent is not running</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="264"/>
        <source>Time saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="264"/>
        <source>Cost saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="265"/>
        <source>Carbon emissions reduced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="286"/>
        <source>Uninstall</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="370"/>
        <source>Install the client first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SinglePCPage.cpp" line="382"/>
        <source>The existing Power Scheme on the selected PCs will be maintained.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::WizardForm</name>
    <message>
        <location filename="../src/uWizard.cpp" line="154"/>
        <source>Dozewell Configuration Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="180"/>
        <source>Welcome to the Dozewell Configuration Wizard.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="188"/>
        <source>This wizard helps you set the Dozewell configuration properties for your network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="191"/>
        <source>Click Next to continue with wizard. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="198"/>
        <source>Find my PCs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="199"/>
        <source>Before configuring your power settings, you need to build a list of all the PCs on your network.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="202"/>
        <source>I am part of a network.  Search for all networked PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="204"/>
        <source>I am not part of a network.  Run in stand-alone mode.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="209"/>
        <source>How do you want to search for the PCs on your network?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="221"/>
        <source>Active Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="222"/>
        <source>Finds any PC listed in your Active Directory even if they are currently switched off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="232"/>
        <source>Browse Active Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="236"/>
        <source>Root:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="243"/>
        <source>Network Neighbourhood</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="244"/>
        <source>Finds any PC in your Network neighborhood.  This will only find PCs that are currently switched on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="248"/>
        <source>Range of IP addresses to scan</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="249"/>
        <source>Finds any PC in the TCP/IP range you specify.  This will only find PCs that are currently switched on and responding to pings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="258"/>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="258"/>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="292"/>
        <source>Install Dozewell&apos;s Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="293"/>
        <source>Set the port and install Dozewell&apos;s management agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="295"/>
        <location filename="../src/uWizard.cpp" line="330"/>
        <source>Power Management Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="297"/>
        <source>Dozewell communicates with its Agent using communications ports.  Please specify a port to communicate with the agent on. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="302"/>
        <source>Port:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="305"/>
        <source>Installation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="308"/>
        <source>Dozewell manages your power settings though an agent service.  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="314"/>
        <source>Install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="316"/>
        <source>Agent status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="326"/>
        <source>Configure Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="327"/>
        <source>Set your preferred method for installing the agent and the frequency that Dozewell checks your PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="333"/>
        <source>Port to communicate with the agent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="335"/>
        <source>Dozewell needs to install an agent on each PC to control power settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="336"/>
        <source>Install automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="338"/>
        <source>Manual install</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="347"/>
        <source>Automatically Apply Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="349"/>
        <source>Some of your PCs may be off when you change your Power schemes and other applications may occasionally alter the windows power settings of your PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="353"/>
        <source>Dozewell can automatically check your PCs receive your schemes when they are switched on and protect your chosen scheme.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="360"/>
        <source>Days between checks:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="366"/>
        <source>Power Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="367"/>
        <source>Create different power schemes to use on your PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="370"/>
        <source>These are the power schemes you can apply to your PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="372"/>
        <source>Create additional power schemes or edit existing ones.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="373"/>
        <source>Power Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="377"/>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="377"/>
        <source>Description</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="384"/>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="386"/>
        <source>Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="388"/>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="413"/>
        <source>&amp;Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="415"/>
        <location filename="../src/uWizard.cpp" line="522"/>
        <source>&amp;Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="418"/>
        <source>&amp;Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="522"/>
        <source>Finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="595"/>
        <source>The settings could not be written to the folder %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="611"/>
        <source>Are you sure you want to close the wizard?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="612"/>
        <source>You have never configured Dozewell before.  Quitting the wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uWizard.cpp" line="613"/>
        <source>will end the program.  Are you sure you want to quit?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::WizardSchemeList</name>
    <message>
        <location filename="../src/WizardSchemeList.cpp" line="96"/>
        <source>A Power Scheme with that name already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/WizardSchemeList.cpp" line="120"/>
        <source>A scheme with that name already exists</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::reporttext</name>
    <message>
        <location filename="../../management/src/ReportData.cpp" line="163"/>
        <source>Cost Saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/ReportData.cpp" line="165"/>
        <source>kgCO2 Reduced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/ReportData.cpp" line="169"/>
        <source>PCs suspended by Dozewell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/ReportData.cpp" line="173"/>
        <source>PCs suspended by power tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/ReportData.cpp" line="177"/>
        <source>Computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/ReportData.cpp" line="181"/>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/ReportData.cpp" line="185"/>
        <source>Total Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/ReportData.cpp" line="189"/>
        <source>Running total:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/ReportData.cpp" line="196"/>
        <source>1 action left out of the sums: its wake lies before its sleep (a PC clock set back).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../../management/src/ReportData.cpp" line="198"/>
        <source>%1 actions left out of the sums: their wake lies before their sleep (a PC clock set back).</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui</name>
    <message>
        <location filename="../src/SavingsCharts.cpp" line="78"/>
        <source>Cost saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SavingsCharts.cpp" line="78"/>
        <source>Cost saved (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SavingsCharts.cpp" line="80"/>
        <source>kgCO2 reduced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SavingsCharts.cpp" line="80"/>
        <source>Hours saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SavingsCharts.cpp" line="104"/>
        <source>%1 other PCs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SavingsCharts.cpp" line="111"/>
        <source>Savings per PC (the %1 highest)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SavingsCharts.cpp" line="112"/>
        <source>Savings per PC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/SavingsCharts.cpp" line="124"/>
        <source>Savings per week</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="114"/>
        <source>Tips and Tricks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="115"/>
        <source>Did you know...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="116"/>
        <source>&amp;Next Tip &gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="117"/>
        <source>&amp;Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="118"/>
        <source>&amp;Show at Startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="124"/>
        <source>Research shows up to 60% of all PC users do not switch off their PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="125"/>
        <source>Leaving 10 PCs on overnight wastes up to £1,500  / $3,000 / 304,000 Yen per year every year!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="127"/>
        <source>Dozewell can automatically hibernate all your PCs for you.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="128"/>
        <source>Leaving a single PC on overnight for a year costs roughly £150 / $300 / 30,000 Yen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="129"/>
        <source>Dozewell gives you control over when your PCs shutdown.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="130"/>
        <source>If your users forget to turn off their PCs, Dozewell can do it for you.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="131"/>
        <source>You can set different power saving settings for every day of the week with Dozewell.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="132"/>
        <source>The annual cost of electricity has risen year on year by as much as 25% and this trend is likely to continue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="134"/>
        <source>As few as 250 PCs, left on overnight and at weekends for a year would cost roughly £37,500 / $75,000 / 7,600,000 Yen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="136"/>
        <source>One PC and monitor typically uses 150 watts per hour.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="137"/>
        <source>A PC not switched off overnight and at weekends produces over 1000 pounds of extra carbon dioxide each year!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="139"/>
        <source>You can create multiple power templates with Dozewell.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="140"/>
        <source>Dozewell gives you the power to shutdown all the PCs on your network even if your users forget.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="142"/>
        <source>Shutdown or hibernate all idle PCs on your network at any time with Dozewell&apos;s power settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="144"/>
        <source>If you know that a PC is unlikely to be used past a certain time each day, you can configure Dozewell to shutdown, hibernate or standby the PC if it is still running after this time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="147"/>
        <source>You can configure Dozewell to shutdown, hibernate or standby any PCs left on past a certain time of day and check that the user has been idle for a certain amount of time first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="150"/>
        <source>Configure Windows power schemes for all your PCs and laptops from one central place with Dozewell.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="152"/>
        <source>You can produce reports on how many hours of electricity Dozewell has saved your organisation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="154"/>
        <source>One in five white-collar workers told a UK survey that they left their computers on at least three times a week, wasting more than £100m of electricity every year.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="156"/>
        <source>A PC put into standby may often use as much energy as if it had been left on.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="157"/>
        <source>Dozewell can automatically shutdown your PCs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="158"/>
        <source>When a screen saver is running, a PC can still be consuming the same amount of energy as when it is being used.  Screen savers save screens, not energy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="160"/>
        <source>Leaving a PC on for a year generates as much carbon dioxide as driving a car for 1,000 miles.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/TipOfDay.cpp" line="162"/>
        <source>With Dozewell you can apply different settings to multiple users or PCs depending on the day of the week.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::MessageBoxPrompts</name>
    <message>
        <location filename="../src/WindowPrompts.cpp" line="25"/>
        <location filename="../src/WindowPrompts.cpp" line="57"/>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/WindowPrompts.cpp" line="30"/>
        <location filename="../src/WindowPrompts.cpp" line="47"/>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/WindowPrompts.cpp" line="34"/>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/WindowPrompts.cpp" line="48"/>
        <source>Do not show this message again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/WindowPrompts.cpp" line="60"/>
        <source>Closing Dozewell will mean any tasks to wake your PCs will not be carried out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/WindowPrompts.cpp" line="63"/>
        <source>Run Dozewell in the background</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/WindowPrompts.cpp" line="64"/>
        <source>Exit anyway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/WindowPrompts.cpp" line="69"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/WindowPrompts.cpp" line="70"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TADBrowserForm</name>
    <message>
        <location filename="../src/ADBrowser.cpp" line="207"/>
        <source>Browse Active Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ADBrowser.cpp" line="208"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ADBrowser.cpp" line="209"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TADVirtualTree</name>
    <message>
        <location filename="../src/ADBrowser.cpp" line="55"/>
        <source>Active Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ADBrowser.cpp" line="170"/>
        <source>Checking...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TAboutForm</name>
    <message>
        <location filename="../src/AboutForm.cpp" line="29"/>
        <source>About Dozewell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/AboutForm.cpp" line="32"/>
        <source>Version Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/AboutForm.cpp" line="38"/>
        <source>Console:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/AboutForm.cpp" line="39"/>
        <source>Agent:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/AboutForm.cpp" line="41"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TComputersModel</name>
    <message>
        <location filename="../src/OverviewModels.cpp" line="242"/>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewModels.cpp" line="311"/>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewModels.cpp" line="313"/>
        <source>The power settings on this PC will not be changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewModels.cpp" line="326"/>
        <source>Computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewModels.cpp" line="328"/>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewModels.cpp" line="330"/>
        <source>Today&apos;s Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewModels.cpp" line="332"/>
        <source>Next Automatic Check</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewModels.cpp" line="334"/>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TConversionRatesForm</name>
    <message>
        <location filename="../src/uConversionRates.cpp" line="33"/>
        <source>Conversion rates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uConversionRates.cpp" line="35"/>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uConversionRates.cpp" line="38"/>
        <source>Typical Electricity values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uConversionRates.cpp" line="42"/>
        <source>Electricity cost per unit (kWh):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uConversionRates.cpp" line="43"/>
        <source>Typical PC / Monitor Power consumption (watts):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uConversionRates.cpp" line="45"/>
        <source>Carbon emissions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uConversionRates.cpp" line="48"/>
        <source>DEFRA Conversion Factor (kWh -&gt; kgCO2):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uConversionRates.cpp" line="51"/>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uConversionRates.cpp" line="52"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uConversionRates.cpp" line="73"/>
        <source>Not a valid power value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uConversionRates.cpp" line="74"/>
        <source>Not a valid unit cost</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uConversionRates.cpp" line="75"/>
        <source>Not a valid conversion factor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TGroupsModel</name>
    <message>
        <location filename="../src/OverviewModels.cpp" line="502"/>
        <source>Calculating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewModels.cpp" line="512"/>
        <source>Groups</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TMainForm</name>
    <message>
        <location filename="../src/MainView.cpp" line="63"/>
        <location filename="../src/MainView.cpp" line="64"/>
        <location filename="../src/MainView.cpp" line="348"/>
        <source>Dozewell Console</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="89"/>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="91"/>
        <source>Start Dozewell &amp;Wizard</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="92"/>
        <source>&amp;Edit Power Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="93"/>
        <source>Edit Schemes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="96"/>
        <source>&amp;Change conversion rates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="97"/>
        <source>Show Tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="98"/>
        <source>&amp;About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="103"/>
        <source>&amp;Reports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="105"/>
        <source>Total hours saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="106"/>
        <source>Total hours saved via power tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="108"/>
        <source>Total cost saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="109"/>
        <source>Total cost saved via power tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="111"/>
        <source>Carbon emissions saving report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="112"/>
        <source>Carbon emissions saving via power tasks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="114"/>
        <source>PCs suspended by Dozewell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="115"/>
        <source>Schemes in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="135"/>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="137"/>
        <source>Configure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="145"/>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="163"/>
        <source>There was a problem initialising Dozewell.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="164"/>
        <source>The error was:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="165"/>
        <source>Cannot continue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="350"/>
        <source>Show Dozewell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/MainView.cpp" line="351"/>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TNetCheckProgressForm</name>
    <message>
        <location filename="../src/NetScanProgress.cpp" line="158"/>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/NetScanProgress.cpp" line="163"/>
        <source>Checking for Network connectivity...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TNetScanProgressForm</name>
    <message>
        <location filename="../src/NetScanProgress.cpp" line="85"/>
        <source>Scanning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/NetScanProgress.cpp" line="86"/>
        <source>Scanning for Networked PCs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/NetScanProgress.cpp" line="90"/>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/NetScanProgress.cpp" line="103"/>
        <location filename="../src/NetScanProgress.cpp" line="127"/>
        <source>Checking: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TOverviewPage</name>
    <message>
        <location filename="../src/OverviewPage.cpp" line="82"/>
        <source>&amp;Find my PCs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="83"/>
        <source>Install Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="84"/>
        <source>Remove Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="86"/>
        <source>Delete Computer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="87"/>
        <source>Change Scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="88"/>
        <source>Apply Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="90"/>
        <source>PC Properties / Session History</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="91"/>
        <location filename="../src/OverviewPage.cpp" line="498"/>
        <source>New Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="93"/>
        <source>Change Scheme for Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="95"/>
        <source>Check Group Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="96"/>
        <source>Delete Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="152"/>
        <source>Groups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="154"/>
        <source>Computers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="162"/>
        <source>Overview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="184"/>
        <source>Apply to Group Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="195"/>
        <source>Reports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="315"/>
        <source>No new PCs were found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="351"/>
        <source>Removing Agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="367"/>
        <source>Some computers are busy performing actions or not responding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="395"/>
        <location filename="../src/OverviewPage.cpp" line="530"/>
        <source>Deleting Computer:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="407"/>
        <source>Some computers are busy performing actions and could not be deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="453"/>
        <source>Not all the PCs you selected are running the Dozewell agent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="454"/>
        <source>Please install the agent before setting a scheme</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="455"/>
        <source>Please install the agent before setting a scheme.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="458"/>
        <source>You can apply your changes immediately by clicking &quot;Apply to Group now&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="459"/>
        <source>You can apply your changes immediately by clicking &quot;Apply Now&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="460"/>
        <source>Otherwise the PCs will be automatically updated during the next check.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="485"/>
        <source>One of more PCs are already being checked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="498"/>
        <source>Enter Group Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="503"/>
        <source>That group already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="508"/>
        <source>The group could not be stored: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="513"/>
        <source>You can organise your PCs by dragging them from any group into your new group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="547"/>
        <source>Some PCs are currently being checked and could not be deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/OverviewPage.cpp" line="560"/>
        <source>To move computers between groups, drag the computers<byte value="xd"/>
onto the name of the appropriate group</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TPCSchemesReportForm</name>
    <message>
        <location filename="../src/uReports.cpp" line="285"/>
        <location filename="../src/uReports.cpp" line="297"/>
        <source>Schemes in use</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TReportForm</name>
    <message>
        <location filename="../src/uReports.cpp" line="63"/>
        <source>Dozewell Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uReports.cpp" line="89"/>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/uReports.cpp" line="94"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>dw::ui::TReportPreview</name>
    <message>
        <location filename="../src/ReportPreview.cpp" line="110"/>
        <location filename="../src/ReportPreview.cpp" line="165"/>
        <source>Cannot write %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ReportPreview.cpp" line="122"/>
        <source>Print Preview</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ReportPreview.cpp" line="137"/>
        <source>Zoom in</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ReportPreview.cpp" line="138"/>
        <source>Zoom out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ReportPreview.cpp" line="139"/>
        <source>Whole page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ReportPreview.cpp" line="141"/>
        <location filename="../src/ReportPreview.cpp" line="173"/>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ReportPreview.cpp" line="142"/>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ReportPreview.cpp" line="144"/>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <location filename="../src/ReportPreview.cpp" line="150"/>
        <source>PDF file</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
