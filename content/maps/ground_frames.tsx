<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="ground_frames" tilewidth="80" tileheight="62" tilecount="49" columns="0">
 <grid orientation="orthogonal" width="1" height="1" />
 <tile id="0">
  <properties>
   <property name="frame" value="grass_00" />
  </properties>
 </tile>
 <tile id="1">
  <properties>
   <property name="frame" value="grass_01" />
  </properties>
 </tile>
 <tile id="2">
  <properties>
   <property name="frame" value="grass_02" />
  </properties>
 </tile>
 <tile id="3">
  <properties>
   <property name="frame" value="grass_03" />
  </properties>
 </tile>
 <tile id="4">
  <properties>
   <property name="frame" value="grass_04" />
  </properties>
 </tile>
 <tile id="5">
  <properties>
   <property name="frame" value="grass_05" />
  </properties>
 </tile>
 <tile id="6">
  <properties>
   <property name="frame" value="grass_06" />
  </properties>
 </tile>
 <tile id="7">
  <properties>
   <property name="frame" value="grass_07" />
  </properties>
 </tile>
 <tile id="8">
  <properties>
   <property name="frame" value="meadow_00" />
  </properties>
 </tile>
 <tile id="9">
  <properties>
   <property name="frame" value="meadow_01" />
  </properties>
 </tile>
 <tile id="10">
  <properties>
   <property name="frame" value="meadow_02" />
  </properties>
 </tile>
 <tile id="11">
  <properties>
   <property name="frame" value="meadow_03" />
  </properties>
 </tile>
 <tile id="12">
  <properties>
   <property name="frame" value="meadow_04" />
  </properties>
 </tile>
 <tile id="13">
  <properties>
   <property name="frame" value="meadow_05" />
  </properties>
 </tile>
 <tile id="14">
  <properties>
   <property name="frame" value="dry_00" />
  </properties>
 </tile>
 <tile id="15">
  <properties>
   <property name="frame" value="dry_01" />
  </properties>
 </tile>
 <tile id="16">
  <properties>
   <property name="frame" value="dry_02" />
  </properties>
 </tile>
 <tile id="17">
  <properties>
   <property name="frame" value="dry_03" />
  </properties>
 </tile>
 <tile id="18">
  <properties>
   <property name="frame" value="dry_04" />
  </properties>
 </tile>
 <tile id="19">
  <properties>
   <property name="frame" value="dry_05" />
  </properties>
 </tile>
 <tile id="20">
  <properties>
   <property name="frame" value="leaves_00" />
  </properties>
 </tile>
 <tile id="21">
  <properties>
   <property name="frame" value="leaves_01" />
  </properties>
 </tile>
 <tile id="22">
  <properties>
   <property name="frame" value="leaves_02" />
  </properties>
 </tile>
 <tile id="23">
  <properties>
   <property name="frame" value="leaves_03" />
  </properties>
 </tile>
 <tile id="24">
  <properties>
   <property name="frame" value="leaves_04" />
  </properties>
 </tile>
 <tile id="25">
  <properties>
   <property name="frame" value="leaves_05" />
  </properties>
 </tile>
 <tile id="26">
  <properties>
   <property name="frame" value="dirt_00" />
  </properties>
 </tile>
 <tile id="27">
  <properties>
   <property name="frame" value="dirt_01" />
  </properties>
 </tile>
 <tile id="28">
  <properties>
   <property name="frame" value="dirt_02" />
  </properties>
 </tile>
 <tile id="29">
  <properties>
   <property name="frame" value="dirt_03" />
  </properties>
 </tile>
 <tile id="30">
  <properties>
   <property name="frame" value="road_00" />
  </properties>
 </tile>
 <tile id="31">
  <properties>
   <property name="frame" value="road_01" />
  </properties>
 </tile>
 <tile id="32">
  <properties>
   <property name="frame" value="road_02" />
  </properties>
 </tile>
 <tile id="33">
  <properties>
   <property name="frame" value="road_03" />
  </properties>
 </tile>
 <tile id="34">
  <properties>
   <property name="frame" value="cobbles_00" />
  </properties>
 </tile>
 <tile id="35">
  <properties>
   <property name="frame" value="cobbles_01" />
  </properties>
 </tile>
 <tile id="36">
  <properties>
   <property name="frame" value="hills_00" />
  </properties>
 </tile>
 <tile id="37">
  <properties>
   <property name="frame" value="hills_01" />
  </properties>
 </tile>
 <tile id="38">
  <properties>
   <property name="frame" value="hills_02" />
  </properties>
 </tile>
 <tile id="39">
  <properties>
   <property name="frame" value="hills_dry_00" />
  </properties>
 </tile>
 <tile id="40">
  <properties>
   <property name="frame" value="hills_dry_01" />
  </properties>
 </tile>
 <tile id="41">
  <properties>
   <property name="frame" value="hills_dry_02" />
  </properties>
 </tile>
 <tile id="42">
  <properties>
   <property name="frame" value="shallows_00" />
  </properties>
 </tile>
 <tile id="43">
  <properties>
   <property name="frame" value="water_00" />
  </properties>
 </tile>
 <tile id="44">
  <properties>
   <property name="frame" value="ford_00" />
  </properties>
 </tile>
 <tile id="45">
  <properties>
   <property name="frame" value="rock_floor_00" />
  </properties>
 </tile>
 <tile id="46">
  <properties>
   <property name="frame" value="rock_floor_01" />
  </properties>
 </tile>
 <tile id="47">
  <properties>
   <property name="frame" value="keep_floor_00" />
  </properties>
 </tile>
 <tile id="48">
  <properties>
   <property name="frame" value="camp_floor_00" />
  </properties>
 </tile>
</tileset>
